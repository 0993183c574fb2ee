#pragma once
// The nend interstitial module as the game calls it. The stand-in shows nothing: each call is
// recorded in the CallJournal under "nend" (the API key is recorded, never logged).

namespace engine {

class NendInterstitialModule final {
public:
    static void createNADInterstitial(const char* apiKey, const char* spotId);
    static void showNADInterstitialView();
};

}  // namespace engine
