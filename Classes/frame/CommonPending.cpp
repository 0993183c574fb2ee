// Operations whose screens are not built yet. Each says so once in the log and changes nothing.

#include "frame/Common.h"

#include "platform/log.h"

namespace {
void notYet(const char* operation) { engine::logInfo("%s: not part of this build yet", operation); }
}  // namespace

void Common::reincarnation() { notYet("reincarnation"); }
