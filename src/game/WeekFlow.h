#pragma once
// The steps of a week that the desk, the distribution overlay and the coffee
// break take on the run state, without anything shown: what the screens do to
// the model between their animations. The screens call these; a headless run
// calls them in the same order.
//
// A week: the desk opens (`openDesk`), letters arrive (`deliverLetters`), the editor censors articles
// (`recountArticle` after every change) and hands them out (`offerArticle`,
// `forceArticle`); the paper goes out (SalesModel::runWeek, then
// `recordPrintedIds`); the coffee break plays a dialogue and ends the week
// (`playCoffeeBreak`); the desk applies the week (`applyWeeklyScore`) and runs
// its end test (`isGameOver`), after which the ending is chosen (`chooseEnding`).

#include <string>

#include "game/ArticleData.h"
#include "game/DialogData.h"
#include "game/LetterData.h"
#include "game/personality/Journalist.h"

class WeekFlow {
public:
    // An opinion difference above this makes a journalist refuse an article.
    static constexpr double REFUSAL_THRESHOLD = personality::Journalist::REFUSAL_THRESHOLD;
    static constexpr int LOYALIST_LIMIT = 199;
    static constexpr int GOOD_ENDING_REBEL = 190;

    // The four endings, by the names of their pictures' sprites.
    static inline const std::string GOOD_WEEKS_OUT = "good_ending_1";
    static inline const std::string GOOD_EARLY = "good_ending_2";
    static inline const std::string BAD_WEEKS_OUT = "bad_ending_1";
    static inline const std::string BAD_EARLY = "bad_ending_2";

    // The desk's scene set-up: every journalist's absence counts down a week,
    // then the week's articles are drawn (4 in week 0, 7 later).
    static void openDesk();

    // The article card's sums: every point of the lines left standing, once;
    // the political sum stays as filed.
    static void recountArticle(ArticleData& article);

    // The week's letters that pass, removed from the pool. A letter whose whole
    // sender is a journalist's code sets that journalist's absence.
    static LetterList deliverLetters();

    enum class Offer { Taken, NoContent, Busy, Refused };
    // The employee book's rule for active article `articleIndex` offered to
    // `journalist`, handing nothing over: an article with at most one line
    // standing (or none at that index) and a journalist who holds one already
    // are turned away; a journalist too far from the article refuses (the
    // editor may then `forceArticle` or give in); otherwise the journalist
    // would take it. No journalist (a folder nobody sits behind) holds no
    // room for one, as a busy one. The desk's folders and `offerArticle` both
    // ask it, so the screens and a headless run refuse alike.
    static Offer judgeOffer(const personality::Journalist* journalist, int articleIndex);
    // `judgeOffer`, and the journalist takes the article when the rule says
    // so. Throws for an index naming no journalist or no article.
    static Offer offerArticle(int journalist, int articleIndex);
    // The journalist takes the article, refused or not.
    static void forceArticle(int journalist, int articleIndex);

    // Records what went out: for every journalist present who holds an article,
    // its id, then each line's id ("!" in front when struck out).
    static void recordPrintedIds();

    // The coffee break: the dialogue played (its id and every line's id
    // recorded), or null when none is left; then the week ends: the calendar
    // advances and every journalist still employed gets the week's update.
    static DialogRef playCoffeeBreak();

    // The desk's weekly score: the week's record added to the scores (never
    // below 0) and the sensation score recovered and spent.
    static void applyWeeklyScore();
    // The desk's end test: money left, and the weeks over or the loyalists'
    // score at the limit.
    static bool isGameOver();
    // The ending the run has reached, or "" while it goes on.
    static std::string chooseEnding();
};
