#pragma once
// Music and effects by sound id: "sounds.plist" maps each decimal id to a file; it is read at the
// launch (or the first sound) and kept for the run. The music that plays and the handle of the
// last effect of each id are kept in the store, so screens can tell whether to change the music
// and stories can stop a looping effect.

#include <string>

class Sounds final {
public:
    static void playBgm(int id, bool loop);
    static void stopBgm();
    static void playSE(int id);
    static void playSE(int id, bool loop);
    static void stopSe(int id);
    static void stopAllSe();
    static bool isPlayBgm();
    static std::string getFullPath(const std::string& fileName);
    // No music and no effect survives a restart: forget the stored id and handles of the last run,
    // and read the sound list afresh.
    static void resetAtLaunch();

    static void playBgm(const std::string& fileName, bool loop);
    static void playSE(const std::string& fileName);
    static void preloadBgm(const std::string& fileName);
    static void preloadSe(const std::string& fileName);
    static void preloadBgm(int id);
    static void preloadSe(int id);
    static void setBgmVolume(float volume);

private:
    // The file of a sound id; empty (and one log line) when the list does not name it.
    static std::string fileForId(int id);
};
