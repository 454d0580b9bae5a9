#pragma once
// Background music as named playlists: a playlist plays its tracks in order,
// goes on to the next whenever one ends and starts again after the last, until
// it is stopped.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Handler.h"

class Jukebox : public std::enable_shared_from_this<Jukebox> {
public:
    void addPlaylist(const std::string& name, const std::vector<std::string>& tracks);
    void playPlaylist(const std::string& name);
    // The "end" handler of every registered track; the ended sound is not looked at.
    void nextSong(const std::string& sound);
    void stopPlaylist();
    bool exists(const std::string& name) const;

    const std::optional<std::string>& currentPlaylist() const { return m_currentPlaylist; }
    int currentTrack() const { return m_currentTrack; }
    bool stopping() const { return m_stopping; }

    static std::shared_ptr<Jukebox> Instance();
    static void AddPlaylist(const std::string& name, const std::vector<std::string>& tracks);
    static void PlayPlaylist(const std::string& name);
    static void StopPlaylist();
    static bool Exists(const std::string& name);
    // Drops the instance; handlers it registered turn inert.
    static void Reset();

private:
    const std::vector<std::string>* current() const;

    std::map<std::string, std::vector<std::string>> m_playlists;
    std::optional<std::string> m_currentPlaylist;
    int m_currentTrack = 0;
    bool m_stopping = false;
    // Identifies this jukebox's "end" handlers to the audio system, also when a
    // later jukebox reuses the address.
    std::uint64_t m_handlerKey = base::HandlerIdentity::fresh_token();
    static inline std::shared_ptr<Jukebox> m_instance;
};
