/*
 * Turns an entity's "show" and "hide" events into sounds, with both handlers sharing one helper
 * that does the playing.
 */
#include "game/unreached/ShowHideAudioPlayer.h"

#include "game/components/DeskEvents.h"
#include "zoro/Audio.h"
#include "zoro/Zoro.h"

namespace game::components {

namespace {

// Stays silent when no sound was given or the engine has no audio, so the handlers need no checks
// of their own.
void play(const std::optional<std::string>& sound) {
    if (sound && zoro::Zoro::audio) zoro::Zoro::audio->play(*sound);
}

}  // namespace

ShowHideAudioPlayer::ShowHideAudioPlayer(std::optional<std::string> showAudio, std::optional<std::string> hideAudio)
    : m_showAudio(std::move(showAudio)), m_hideAudio(std::move(hideAudio)) {}

void ShowHideAudioPlayer::init() {
    listenOn(get_entity(), "show", *this, &ShowHideAudioPlayer::show);
    listenOn(get_entity(), "hide", *this, &ShowHideAudioPlayer::hide);
}

void ShowHideAudioPlayer::show(const base::Dynamic& /*payload*/) { play(m_showAudio); }
void ShowHideAudioPlayer::hide(const base::Dynamic& /*payload*/) { play(m_hideAudio); }

}  // namespace game::components
