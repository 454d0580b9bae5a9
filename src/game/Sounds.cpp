/*
 * Turns a named event into a volume and a play call on the engine's audio. The table is read when
 * Instance first builds the shared object, and Play looks events up in it until Reset drops that
 * object.
 */
#include "game/Sounds.h"

#include <stdexcept>

#include "game/importers/SoundCSVImporter.h"
#include "zoro/Audio.h"
#include "zoro/Zoro.h"

// Play consults the table and not this list, so a constant left out here could still play, but
// code that walks the list would miss it.
const std::vector<std::string>& Sounds::Events() {
    static const std::vector<std::string> events{
        HOVER_BUTTON,
        PRESS_BUTTON,
        TURN_PAGE,
        HOVER_OVER_LETTERS,
        PICK_UP_NOTES,
        PUT_DOWN_NOTES,
        PICK_UP_LETTER,
        PUT_DOWN_LETTER,
        PICK_UP_ARTICLE_FROM_DESK,
        PICK_UP_ARTICLE_FROM_ARTICLES_FOLDER,
        PUT_ARTICLE_IN_ARTICLE_FOLDER,
        PUT_ARTICLE_ON_DESK,
        PUT_ARTICLE_IN_EMPLOYEE_FOLDER,
        PUT_ARTICLE_IN_DENIED_ARTICLES,
        HOVER_OVER_EMPLOYEES_FOLDER,
        HOVER_SEND_TO_PRINT,
        PRESS_SEND_TO_PRINT,
        ARTICLE_DRAWER_OPEN,
        ARTICLE_DRAWER_CLOSE,
        CLICK_SLIDER,
        SLIDE_SLIDER,
        HOVER_DISTRICT,
        TWEEN_IN_LAST_WEEK,
        TWEEN_OUT_LAST_WEEK,
        HOVER_OVER_ARTICLES_FOLDER,
        HOVER_OVER_DIFFERENT_EMPLOYEES_FOLDER,
        SALES_ENTER,
        SALES_LEAVE,
        TOGGLE_LAYOUT_PAGE,
        SWAP_HEADLINE,
        STRIKE_LINE,
        ERASE_LINE,
        RAISE_ARTICLE,
        DROP_ON_EMPLOYEE_FOLDER,
        TAKE_ARTICLE_FROM_EMPLOYEE_FOLDER,
        PLACE_ARTICLE_ON_PAGE,
        PICK_UP_LAYOUT_PAPER,
        SHOW_LAYOUT_PAPER,
        HIDE_LAYOUT_PAPER,
        SEND_TO_STORES,
        STACK_IN_LETTER_TRAY,
        DRAG_FROM_LETTER_TRAY,
        OPEN_HANDBOOK,
        CLOSE_HANDBOOK,
    };
    return events;
}

Sounds::Sounds() : m_sounds(importers::SoundCSVImporter::LoadFromCSV(TABLE)) {}

std::shared_ptr<Sounds> Sounds::Instance() {
    // If reading the table throws, m_instance stays empty and the next call tries again.
    if (!m_instance) m_instance = std::make_shared<Sounds>();
    return m_instance;
}

void Sounds::Play(const std::string& event) {
    // The shared pointer held here keeps the table, and so `it`, alive even if Reset runs before
    // Play returns.
    const auto sounds = Instance();
    const auto it = sounds->m_sounds.find(event);
    if (it == sounds->m_sounds.end()) throw std::runtime_error("Could not find sound event " + event);
    // Before the engine's audio exists (and in a run without one) the event is
    // checked and nothing is heard.
    const auto& audio = zoro::Zoro::audio;
    if (!audio) return;
    // The volume is set on the sound, not the event, so it goes before every play; otherwise a
    // sound shared by two events would keep the level of the last one.
    audio->volume(it->second.sound, it->second.volume);
    audio->play(it->second.sound);
}

void Sounds::Reset() { m_instance = nullptr; }
