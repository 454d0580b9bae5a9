// The game's content as it reads it from the asset container: the
// ';'-separated tables of articles, letters, coffee-break dialogues,
// journalists and sound events, and the JSON tuning values. The first byte
// picks the kind, the rest is the file. Each table is read by its importer,
// which answers its rows or throws std::runtime_error with its message; a
// table that reads is then handed to its manager, which files it and
// evaluates every requirement expression in it against a fresh profile, as
// the week's choices do.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "base/Json.h"
#include "game/ArticleManager.h"
#include "game/DialogManager.h"
#include "game/GlobalVars.h"
#include "game/LetterManager.h"
#include "game/Profile.h"
#include "game/WeekManager.h"
#include "game/importers/ArticleCSVImporter.h"
#include "game/importers/DialogCSVImporter.h"
#include "game/importers/JournalistCSVImporter.h"
#include "game/importers/LetterCSVImporter.h"
#include "game/importers/SoundCSVImporter.h"
#include "game/importers/Table.h"

namespace {

// The one table the managers are served for this input.
std::string g_id;
std::string g_text;

void serve(const std::string& id, std::string_view text) {
    g_id = id;
    g_text.assign(text);
    importers::TableText::setFinder([](const std::string& wanted) -> std::optional<std::string> {
        if (wanted != g_id) return std::nullopt;
        return g_text;
    });
}

void articles(std::string_view text) {
    importers::ArticleCSVImporter::parse(text, ArticleManager::TABLE);
    serve(ArticleManager::TABLE, text);
    ArticleManager manager;
    manager.checkFloodgateArticles();
    for (int mask = 0; mask < 16; ++mask) {
        const StoryTypes types{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0};
        manager.getArticleDataByRequirements(types);
        manager.getArticleDataByWeek(types);
        manager.getArticleDataByRebelPoints(types);
        manager.getArticleDataById(types);
        manager.findArticleByType(types);
    }
    manager.getArticleDataByPriority(4);
}

void letters(std::string_view text) {
    importers::LetterCSVImporter::parse(text, LetterManager::TABLE);
    serve(LetterManager::TABLE, text);
    LetterManager manager;
    for (const auto& letter : manager.letters()) LetterManager::getEmployeeFromSender(letter->sender);
    manager.getLettersByRequirements();
}

void dialogs(std::string_view text) {
    importers::DialogCSVImporter::parse(text, DialogManager::TABLE);
    serve(DialogManager::TABLE, text);
    DialogManager manager;
    for (int employees = 0; employees <= 4; ++employees) manager.getDialogByRequirements(employees);
    while (const auto dialog = manager.getDialogByPriority()) {
        for (const auto& line : dialog->lines) {
            DialogManager::CheckDialogLineRequirements(*line);
            DialogManager::GetActorFromString(line->actors);
        }
    }
}

void tuning(std::string_view text) {
    base::Dynamic document;
    try {
        document = base::json::parse(std::string(text));
    } catch (const base::JsonError&) {
        return;
    }
    GlobalVars::LoadVariables(document);
    GlobalVars::StartIds();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quiet_log();
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    GlobalVars::RestoreDefaults();
    WeekManager::Reset();
    Profile::Reset(true);
    try {
        switch (data[0] % 6) {
            case 0: articles(text); break;
            case 1: letters(text); break;
            case 2: dialogs(text); break;
            case 3: importers::JournalistCSVImporter::parse(text, "assets/documents/journalists.csv"); break;
            case 4: importers::SoundCSVImporter::parse(text); break;
            default: tuning(text); break;
        }
    } catch (const std::runtime_error&) {
        // The reader's own error for a table it cannot read.
    }
    importers::TableText::setFinder({});
    return 0;
}
