#include "game/Sounds.h"

#include <stdexcept>

#include "game/SoundPlayer.h"
#include "game/importers/SoundCSVImporter.h"

Sounds::Sounds() : m_sounds(importers::SoundCSVImporter::LoadFromCSV(TABLE)) {}

std::shared_ptr<Sounds> Sounds::Instance() {
    if (!m_instance) m_instance = std::make_shared<Sounds>();
    return m_instance;
}

void Sounds::Play(const std::string& event) {
    const auto sounds = Instance();
    const auto it = sounds->m_sounds.find(event);
    if (it == sounds->m_sounds.end()) throw std::runtime_error("Could not find sound event " + event);
    SoundPlayer& player = SoundPlayer::Current();
    player.volume(it->second.sound, it->second.volume);
    player.play(it->second.sound);
}

void Sounds::Reset() { m_instance = nullptr; }
