#include "game/Jukebox.h"

#include <stdexcept>

#include "zoro/Audio.h"
#include "zoro/Zoro.h"

namespace {
// Each call goes to the engine's audio of the moment; without one (a run with
// no audio, or before the engine made it) the music is silent.
zoro::Audio* engineAudio() { return zoro::Zoro::audio.get(); }
}  // namespace

void Jukebox::addPlaylist(const std::string& name, const std::vector<std::string>& tracks) {
    if (m_playlists.count(name)) throw std::runtime_error("Playlist " + name + " already exists!");
    m_playlists[name] = tracks;
    auto* const audio = engineAudio();
    if (!audio) return;
    // The audio system holds the handlers longer than it may hold this jukebox.
    // One key for all of this jukebox's tracks: binding a track's end again is
    // the same binding, which the audio system ignores.
    const std::weak_ptr<Jukebox> self = weak_from_this();
    const auto onEnd = zoro::Audio::SoundHandler::keyed(this, m_handlerKey, [self](const zoro::Audio::SoundPtr& ended) {
        if (const auto jukebox = self.lock()) jukebox->nextSong(ended ? ended->name : std::string());
    });
    for (const auto& track : tracks) audio->on(track, "end", onEnd);
}

void Jukebox::playPlaylist(const std::string& name) {
    const auto it = m_playlists.find(name);
    if (it == m_playlists.end()) throw std::runtime_error("Playlist " + name + " does not exist!");
    m_currentPlaylist = name;
    m_currentTrack = 0;
    if (!it->second.empty())
        if (auto* const audio = engineAudio()) audio->play(it->second.front());
}

const std::vector<std::string>* Jukebox::current() const {
    if (!m_currentPlaylist) return nullptr;
    const auto it = m_playlists.find(*m_currentPlaylist);
    return it == m_playlists.end() ? nullptr : &it->second;
}

void Jukebox::nextSong(const std::string& /*sound*/) {
    if (m_stopping) {
        m_stopping = false;
        return;
    }
    const auto* tracks = current();
    if (!tracks || tracks->empty()) return;
    const int n = static_cast<int>(tracks->size());
    m_currentTrack = m_currentTrack < n - 1 ? m_currentTrack + 1 : 0;
    if (auto* const audio = engineAudio()) audio->play((*tracks)[static_cast<std::size_t>(m_currentTrack)]);
}

void Jukebox::stopPlaylist() {
    const auto* tracks = current();
    auto* const audio = engineAudio();
    if (!tracks || !audio || static_cast<std::size_t>(m_currentTrack) >= tracks->size()) return;
    // The stop raises the track's "end" before it returns, which must not
    // start the next track. Set only when a stop goes out: with no audio to
    // hear it, the flag would swallow the end of a later track instead.
    m_stopping = true;
    audio->stop((*tracks)[static_cast<std::size_t>(m_currentTrack)]);
}

bool Jukebox::exists(const std::string& name) const { return m_playlists.count(name) > 0; }

std::shared_ptr<Jukebox> Jukebox::Instance() {
    if (!m_instance) m_instance = std::make_shared<Jukebox>();
    return m_instance;
}

void Jukebox::AddPlaylist(const std::string& name, const std::vector<std::string>& tracks) {
    Instance()->addPlaylist(name, tracks);
}
void Jukebox::PlayPlaylist(const std::string& name) { Instance()->playPlaylist(name); }
void Jukebox::StopPlaylist() { Instance()->stopPlaylist(); }
bool Jukebox::Exists(const std::string& name) { return Instance()->exists(name); }
void Jukebox::Reset() { m_instance = nullptr; }
