#pragma once
// The close of a game: one picture, chosen from the final scores and the
// calendar, fades in at the window centre. After a short freeze the next
// release of any mouse button returns to the main menu.
//
// All five ending pictures are built, hidden, on every entry; only the chosen
// one is shown. When weeks are left and the loyalists have not won (a start
// state configured to open here) none is chosen and the window stays empty.

#include <memory>

#include "base/Dynamic.h"
#include "game/screenstates/ScreenState.h"

namespace zoro {
class States;
}

namespace game::screenstates {

class EndState final : public ScreenState {
    BASE_REFLECTED(EndState)
public:
    static constexpr int REBEL_WIN_SCORE = 190;
    static constexpr int LOYALIST_WIN_SCORE = 199;
    static constexpr double FREEZE_SECONDS = 2.0;

    // Options: machine (the machine of screens).
    explicit EndState(const base::Dynamic& options);

    std::shared_ptr<zoro::States> m_machine;
    double m_freezeTime = FREEZE_SECONDS;  // seconds before a click may leave; goes below 0

    void update(double dt) override;
    void onenter(const base::Dynamic& data) override;
    // The picture stays centred on the window and scaled by its ratio when
    // the window changes size, full screen included.
    void onWindowSized(const base::Dynamic& event) override;
    void onmouseup(const zoro::EngineMouseEvent& event) override;

    void onCompleteLoad(const base::Dynamic& data);
    // Shows the ending the scores and the calendar call for; false when none.
    bool checkWinConditions();
};

}  // namespace game::screenstates
