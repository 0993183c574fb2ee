/*
 * Journals the two interstitial requests under one service name, with a null key or spot id
 * recorded as empty text because std::string cannot take null.
 */
#include "platform/sdk_nend.h"

#include "platform/call_journal.h"

namespace engine {
namespace {

constexpr const char* kService = "nend";

std::string text(const char* value) { return value ? value : ""; }

}  // namespace

void NendInterstitialModule::createNADInterstitial(const char* apiKey, const char* spotId) {
    CallJournal::record(kService, "createNADInterstitial", {text(apiKey), text(spotId)});
}

void NendInterstitialModule::showNADInterstitialView() { CallJournal::record(kService, "showNADInterstitialView"); }

}  // namespace engine
