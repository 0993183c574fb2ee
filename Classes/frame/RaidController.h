#pragma once
// The raid of the classes, shop and records screens. No enemy is drawn there: a raid is a chain of
// timed steps on the screen (start, approach, attack, approach, ...), and everything it knows is in
// the store, so the next screen goes on with the same raid or the same wait. The loss of one
// attack is shared with the main screen's raid. The screen makes it when it first needs it; its
// timers and actions run on the screen and end with it.

class Common;

class RaidController final {
public:
    explicit RaidController(Common& screen);
    RaidController(const RaidController&) = delete;
    RaidController& operator=(const RaidController&) = delete;

    // A raid starts: its music, the Home badge, its number and date; the first approach follows.
    void addEnemy();
    // The approach: after a random wait of 5.0 to 9.9 s, one attack.
    void moveEnemy();
    // One attack of the raid under way: what an approach runs at its end.
    void raidAttackTick();
    // A new wait before the next raid, in seconds: (r mod "ENEMY_SECOND") + "ENEMY_SECOND_SUM".
    float nextRaidWait() const;
    // The loss of one attack: pays the share of the count and adds it to the raid's records;
    // returns the share.
    double takeRaidShare();
    // Drops this screen's pending raid start and approach.
    void stopRaidSteps();

    // A new screen of the page goes on with the raid or the wait the store holds.
    void resume(int page);
    // Once after a return from the background, the classes, shop and records screens restart
    // their raid; "will_enter_foreground" is cleared here on every page.
    void resumeAfterReturn(int page);

private:
    bool approachPending() const;
    void dropApproach();

    Common& screen_;
};
