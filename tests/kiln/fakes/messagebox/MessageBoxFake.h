#pragma once
// A stand-in for the message box of a fatal error: each request the entry
// makes is written to `shown` as "title: message" instead of waiting on the
// display for a click. Removed again when the fake goes.

#include <memory>
#include <string>
#include <vector>

#include "kiln/Entry.h"

namespace kilntest {

struct FakeMessageBox {
    std::vector<std::string> shown;

    static std::shared_ptr<FakeMessageBox> install() {
        auto fake = std::shared_ptr<FakeMessageBox>(new FakeMessageBox, [](FakeMessageBox* f) {
            kiln::fatal_message_box = nullptr;
            delete f;
        });
        FakeMessageBox* f = fake.get();
        kiln::fatal_message_box = [f](const std::string& title, const std::string& message) {
            f->shown.push_back(title + ": " + message);
        };
        return fake;
    }
};

}  // namespace kilntest
