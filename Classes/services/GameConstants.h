#pragma once
// Numbers that several rooms share: the number of classes and the ids of "sounds.plist" that
// the code plays by name (stories name their own ids in the settings table).

namespace common {

// Classes 1 to 11, each with levels 1 to 4.
inline constexpr int kClassCount = 11;
inline constexpr int kClassLevelCount = 4;

namespace sound {
// Music, looped.
inline constexpr int kMainMusic = 1;
inline constexpr int kStoryMusic = 2;
inline constexpr int kPrologueMusic = 3;  // the prologue and the ending
inline constexpr int kRaidMusic = 4;
// Effects.
inline constexpr int kHit = 20;        // a raid's attack, a tap on the enemy or the boss
inline constexpr int kOpen = 21;       // a button that opens, confirms or pays
inline constexpr int kClose = 22;      // a close or no button
inline constexpr int kEvolution = 23;  // the release effect
inline constexpr int kNotEnough = 24;
inline constexpr int kLockDoors = 25;  // the lock doors of a class row opening
inline constexpr int kDoorTap = 26;
}  // namespace sound

}  // namespace common
