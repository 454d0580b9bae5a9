// The kept room of a walk's snapshot: a walk inside a walk does not write
// into the outer one's snapshot, and no walk keeps its items alive after it.

#include <gtest/gtest.h>

#include <memory>

#include "base/Snapshot.h"

TEST(SnapshotRoom, ANestedWalkTakesItsOwnVectorAndNothingOutlivesTheWalks) {
    base::SnapshotRoom<std::shared_ptr<int>> room;
    auto item = std::make_shared<int>(1);
    const std::weak_ptr<int> watch = item;
    const void* outer_storage = nullptr;
    {
        auto outer = room.take();
        outer->push_back(item);
        outer->push_back(std::make_shared<int>(2));
        outer_storage = &*outer;
        {
            auto inner = room.take();
            EXPECT_TRUE(inner->empty());
            inner->push_back(std::make_shared<int>(3));
        }
        ASSERT_EQ(outer->size(), 2u);
        EXPECT_EQ(*(*outer)[1], 2);
    }
    item.reset();
    EXPECT_TRUE(watch.expired()) << "the snapshot was emptied when its walk ended";
    auto again = room.take();
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(static_cast<const void*>(&*again), outer_storage) << "the room is used again";
}
