// Operations that belong to the tutorial, raids, stories, reincarnation and the rewarded video,
// whose screens are not built yet. Each says so once in the log and changes nothing.

#include "frame/Common.h"
#include "platform/log.h"

namespace {
void notYet(const char* operation) { engine::logInfo("%s: not part of this build yet", operation); }
}  // namespace

void Common::createTutorialDialog(int number) {
    engine::logInfo("tutorial dialog %d: not part of this build yet", number);
}
void Common::addEnemy(float) { notYet("addEnemy"); }
void Common::moveEnemy(float) { notYet("moveEnemy"); }
void Common::reincarnation() { notYet("reincarnation"); }
void Common::scenarioStart(int id, int part) { engine::logInfo("story %d part %d: not part of this build yet", id, part); }
void Common::triggerSuccess(const char*, const char*, const char*) { notYet("triggerSuccess"); }
void Common::triggerFailure(const char*, const char*) { notYet("triggerFailure"); }
void Common::conversion(const char*, const char*, const char*) { notYet("conversion"); }
void Common::conversionError(const char*) { notYet("conversionError"); }
void Common::closeVideoLP() { notYet("closeVideoLP"); }
void Common::failVideoLP() { notYet("failVideoLP"); }
