#pragma once
// Room for the snapshot a walk takes of a list that its callbacks may change,
// kept from walk to walk: a steady walk then allocates nothing. A walk that
// starts while another one holds the room (a callback walking the same list
// again) gets a vector of its own.
//
//   base::SnapshotRoom<std::shared_ptr<T>> room_;   // a member
//   ...
//   auto snapshot = room_.take();
//   snapshot->assign(list.begin(), list.end());
//   for (const auto& item : *snapshot) ...
//
// The snapshot is emptied when it goes out of scope (its capacity stays), so
// it holds nothing alive between walks.

#include <utility>
#include <vector>

namespace base {

template <class T>
class SnapshotRoom {
public:
    class Lease {
    public:
        std::vector<T>& operator*() { return *items_; }
        std::vector<T>* operator->() { return items_; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            items_->clear();
            if (room_) room_->busy_ = false;
        }

    private:
        friend class SnapshotRoom;
        explicit Lease(SnapshotRoom& room) {
            if (!room.busy_) {
                room.busy_ = true;
                room_ = &room;
                items_ = &room.items_;
            } else {
                items_ = &own_;
            }
        }
        SnapshotRoom* room_ = nullptr;
        std::vector<T>* items_ = nullptr;
        std::vector<T> own_;
    };

    Lease take() { return Lease(*this); }

private:
    std::vector<T> items_;
    bool busy_ = false;
};

}  // namespace base
