// Paper tokens: a count split into three kinds of token, laid out in columns
// centred on the stack's entity, drawn with pooled sprites that go back to the
// pool on every rebuild.

#include <gtest/gtest.h>

#include "TokenSupport.h"
#include "game/GlobalPool.h"
#include "prism/Transform.h"
#include "zoro/Events.h"

using namespace tokentest;
using Strings = std::vector<std::string>;

namespace {

// Plain alias of the shared fixture, so the tests report under their own suite name.
struct TokenStackTest : TokenFixture {};

TEST_F(TokenStackTest, CountsAreSplitIntoCentredColumnsOfTokens) {
    // Steps (frame width + 3): hundred-thousand 15, ten-thousand 13, thousand 11.
    struct Case {
        int count;
        Strings hundredThousands, tenThousands, thousands;
    };
    // A kind's depth starts at the stack's base of 5 and rises by one per token, on through its
    // next column, while a row sits 2 lower than the one before. For 1234567 the columns are two
    // of 15, one of 13 and one of 11, 54 in total, so they start at -27, -12, 3 and 16. The
    // remaining 567 gives no token.
    const Case cases[] = {
        {999, {}, {}, {}},
        {-5000, {}, {}, {}},
        {1000, {}, {}, {"-5.5,0@5"}},
        {250000, {"-14,0@5", "-14,-2@6"}, {"1,0@5", "1,-2@6", "1,-4@7", "1,-6@8", "1,-8@9"}, {}},
        // A full column moves the next kinds two steps on: one for the column,
        // one because the next column has already begun.
        {1000000,
         {"-15,0@5", "-15,-2@6", "-15,-4@7", "-15,-6@8", "-15,-8@9", "-15,-10@10", "-15,-12@11", "-15,-14@12",
          "-15,-16@13", "-15,-18@14"},
         {},
         {}},
        {1234567,
         {"-27,0@5", "-27,-2@6", "-27,-4@7", "-27,-6@8", "-27,-8@9", "-27,-10@10", "-27,-12@11", "-27,-14@12",
          "-27,-16@13", "-27,-18@14", "-12,0@15", "-12,-2@16"},
         {"3,0@5", "3,-2@6", "3,-4@7"},
         {"16,0@5", "16,-2@6", "16,-4@7", "16,-6@8"}},
    };
    const auto e = entity("stack");
    const auto stack = stackOn(e, 5);
    // One stack takes the counts in turn, so each expected layout also shows that nothing of the
    // previous count is left. The count reads back as it was set, even -5000, which draws no
    // tokens.
    for (const Case& c : cases) {
        stack->setTokenCount(c.count);
        EXPECT_EQ(stack->get_tokenCount(), c.count);
        EXPECT_EQ(layout(stack->hundredThousandTokens()), c.hundredThousands) << c.count;
        EXPECT_EQ(layout(stack->tenThousandTokens()), c.tenThousands) << c.count;
        EXPECT_EQ(layout(stack->thousandTokens()), c.thousands) << c.count;
    }
    EXPECT_EQ(stack->get_numSelectedTokens(), 0);
}

TEST_F(TokenStackTest, TokensShowTheirKindsFrameAndHangFromTheEntity) {
    const auto e = entity("stack", 100, 50);
    const auto stack = stackOn(e);
    // 111000 is 100000 + 10000 + 1000, exactly one token of each kind.
    stack->setTokenCount(111000);
    const auto print = game::ParcelManager::findTexturePackerBundle("print");
    // The frame names carry a tenth of the token's value, so the hundred-thousand token goes with
    // papers_10000.
    const std::pair<const TokenStack::Tokens*, const char*> kinds[] = {
        {&stack->hundredThousandTokens(), "papers_10000"},
        {&stack->tenThousandTokens(), "papers_1000"},
        {&stack->thousandTokens(), "papers_100"}};
    for (const auto& [tokens, frameName] : kinds) {
        // An assertion rather than an expectation, because front() on an empty list is undefined.
        ASSERT_EQ(tokens->size(), 1u) << frameName;
        const auto& token = tokens->front();
        const auto frame = print->packData->frame(frameName);
        EXPECT_EQ(token->get_texture(), print->texture);
        EXPECT_EQ(token->get_uv()->x, frame->uv.x) << frameName;
        EXPECT_EQ(token->get_size()->x, frame->size.x) << frameName;
        // Sprite y grows downwards in these layouts, so an origin at the full frame height puts
        // the position at the bottom edge.
        EXPECT_EQ(token->get_origin()->y, frame->size.y) << "the position names the bottom-left corner";
        EXPECT_EQ(token->get_transform()->get_parent(), e->get_transform());
        EXPECT_TRUE(token->get_visible());
    }
}

TEST_F(TokenStackTest, CountsAreReadByNameOnly) {
    const auto stack = stackOn(entity("stack"));
    stack->setTokenCount(2500);
    // Reading through the base type proves that the names resolve by virtual lookup and not
    // through the getters of TokenStack.
    const base::Object& o = *stack;
    EXPECT_EQ(o.class_name(), "components.distribution.TokenStack");
    EXPECT_EQ(o.get_field("tokenCount"), Dynamic(2500));
    EXPECT_EQ(o.get_field("numSelectedTokens"), Dynamic(0));
    // The count has to change through setTokenCount, which also rebuilds the sprites; a write by
    // name would leave the two apart.
    for (const char* name : {"tokenCount", "numSelectedTokens"}) EXPECT_FALSE(o.is_writable(name)) << name;
    EXPECT_TRUE(o.has_field("entity"));  // the component's own members stay reachable
    stack->clear();
}

TEST_F(TokenStackTest, RebuildsGiveEveryTokenBackToThePool) {
    const auto e = entity("stack");
    const auto stack = stackOn(e);
    // Taken before the first count is set, so later differences are the sprites held by the stacks
    // here.
    const int free = game::GlobalPool::Instance().freeCount();
    stack->setTokenCount(250000);
    // A copy of the list: its shared pointers keep the old sprites reachable after the rebuild has
    // replaced the stack's own list.
    const auto first = stack->tenThousandTokens();
    // 250000 takes two hundred-thousand and five ten-thousand tokens, seven sprites.
    EXPECT_EQ(game::GlobalPool::Instance().freeCount(), free - 7);

    // The seven go back and one is taken for the single thousand.
    stack->setTokenCount(1000);
    EXPECT_EQ(game::GlobalPool::Instance().freeCount(), free - 1);
    // The pool may hand a returned token out again; the others are back in it.
    for (const auto& old : first) {
        if (old == stack->thousandTokens().front()) continue;
        EXPECT_FALSE(old->get_visible());
        EXPECT_EQ(old->get_transform()->get_parent(), nullptr);
    }

    // Removing the component leaves its tokens; destroying it gives them back.
    e->remove("TokenStack");
    EXPECT_EQ(game::GlobalPool::Instance().freeCount(), free - 1);
    const auto other = entity("other");
    const auto second = stackOn(other);
    second->setTokenCount(30000);
    // Its three tokens for 30000 return here, and the one still missing belongs to the first
    // stack, whose component was removed but is kept alive by the local pointer.
    other->destroy();
    EXPECT_EQ(game::GlobalPool::Instance().freeCount(), free - 1);
    stack->clear();
    EXPECT_EQ(game::GlobalPool::Instance().freeCount(), free);
}

TEST_F(TokenStackTest, ShowAndHideReachTheTokensOfTheMoment) {
    const auto e = entity("stack");
    const auto stack = stackOn(e);
    // One ten-thousand and two thousands, so the events have to reach more than one kind.
    stack->setTokenCount(12000);
    e->events->fire("hide");
    for (const auto& t : stack->thousandTokens()) EXPECT_FALSE(t->get_visible());
    EXPECT_FALSE(stack->tenThousandTokens().front()->get_visible());
    e->events->fire("show");
    EXPECT_TRUE(stack->tenThousandTokens().front()->get_visible());

    // The stack keeps no visibility of its own: a rebuild after hiding shows.
    e->events->fire("hide");
    stack->setTokenCount(3000);
    for (const auto& t : stack->thousandTokens()) EXPECT_TRUE(t->get_visible());
    stack->clear();
}

TEST_F(TokenStackTest, AnAtlasWithoutATokenFrameFailsBeforeAnythingChanges) {
    // With just the thousand frame, 2000 can be built but 12000 can't. That 2000 works shows that
    // a missing frame matters once a count needs that kind.
    addAtlas("thin", {{"papers_100", 8, 4}});
    const auto thin = game::ParcelManager::findTexturePackerBundle("thin");
    const auto e = entity("stack");
    const auto stack =
        std::static_pointer_cast<TokenStack>(e->add(std::make_shared<TokenStack>(thin->texture, thin->packData, 0)));
    stack->setTokenCount(2000);
    try {
        // The lookup must fail before the old sprites are returned or the count is stored;
        // otherwise the stack would be left half rebuilt.
        stack->setTokenCount(12000);
        // Reached when nothing was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& err) {
        EXPECT_STREQ(err.what(), "TokenStack: the atlas has no frame papers_1000");
    }
    EXPECT_EQ(stack->thousandTokens().size(), 2u) << "the old tokens stay";
    EXPECT_EQ(stack->get_tokenCount(), 2000);
    stack->clear();
}

}  // namespace
