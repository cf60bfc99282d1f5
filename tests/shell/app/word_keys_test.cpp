// Every word the game asks the dictionary for is there: a key the dictionary lacks shows on
// the screen as the bare key ("combo.treasure + 20"), which a player reads as a fault. The
// keys come from the data tree's texts, from the code's own texts, and from the places where
// the code builds a marker out of a key it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "engine/base/buffer.h"
#include "engine/res/dictionary.h"
#include "tests/shell/file_bytes.h"

namespace kq {
namespace {

namespace fs = std::filesystem;

const fs::path source_root{KQ_SOURCE_DIR};

// Where each key was met, by key: the first file that names it.
using Keys = std::map<std::string, std::string>;

bool is_text_file(const fs::path& path)
{
    static const std::set<std::string> extensions{".sdt", ".xml", ".reg", ".root", ".res", ".tah"};
    return extensions.count(path.extension().string()) > 0;
}

bool is_code_file(const fs::path& path)
{
    return path.extension() == ".cpp" || path.extension() == ".h";
}

// The keys of the word markers "{#a.b}" in a text.
void gather_markers(const std::string& text, const std::string& where, Keys& keys)
{
    static const std::regex marker(R"(\{#([A-Za-z0-9_]+(\.[A-Za-z0-9_]+)+)\})");
    for (std::sregex_iterator it(text.begin(), text.end(), marker), end; it != end; ++it)
        keys.emplace((*it)[1].str(), where);
}

template <class Pick>
void gather_files(const fs::path& folder, Pick pick, const std::function<void(const std::string&, const std::string&)>& gather)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && pick(entry.path()))
            gather(test::read_bytes(entry.path().string()), fs::relative(entry.path(), source_root).string());
}

// The code builds a marker from a key it holds in these places only; each names how its keys
// are found. A new place of the kind fails the test until it is added here.
struct ComposedKeys
{
    const char* file;
    // The keys handed to the place, as they stand in the code: the first match group.
    const char* handed;
};

const ComposedKeys composed_keys[] = {
    // The notices about the saved progress: `tell({"ui.notice.x", detail})`.
    {"game/shell/app/game_notices.cpp", R"re(tell\(\{"([A-Za-z0-9_.]+)")re"},
};

Keys dictionary_words()
{
    StringBuffer buffer(test::read_bytes((source_root / "data/skin/main/dic.xml").string()));
    Dictionary dictionary;
    dictionary.load_xml(buffer);
    Keys words;
    for (const auto& [key, text] : dictionary.words())
        words.emplace(std::string(key.begin(), key.end()), "");
    return words;
}

Keys code_keys(std::set<std::string>& composing_files)
{
    Keys keys;
    static const std::regex composing(R"re("\{#"\s*\+)re");
    for (const char* folder : {"app", "engine", "game"})
        gather_files(source_root / folder, is_code_file, [&](const std::string& text, const std::string& where) {
            gather_markers(text, where, keys);
            if (std::regex_search(text, composing))
                composing_files.insert(where);
        });
    for (const ComposedKeys& place : composed_keys) {
        const std::regex handed(place.handed);
        gather_files(source_root / "game", is_code_file, [&](const std::string& text, const std::string& where) {
            for (std::sregex_iterator it(text.begin(), text.end(), handed), end; it != end; ++it)
                keys.emplace((*it)[1].str(), where + " (handed to " + place.file + ")");
        });
    }
    return keys;
}

TEST(WordKeys, EveryKeyTheDataAndTheCodeAskForIsInTheDictionary)
{
    const Keys words = dictionary_words();
    ASSERT_GT(words.size(), 50u) << "the dictionary reads";

    Keys asked;
    gather_files(source_root / "data", is_text_file,
                 [&](const std::string& text, const std::string& where) { gather_markers(text, where, asked); });
    EXPECT_TRUE(asked.count("ui.button.ok")) << "the data tree's texts are read";
    std::set<std::string> composing_files;
    const Keys in_code = code_keys(composing_files);
    EXPECT_TRUE(in_code.count("combo.chain")) << "the code's texts are read";
    EXPECT_TRUE(in_code.count("ui.notice.set_aside")) << "the keys handed to a marker built in the code are read";
    asked.insert(in_code.begin(), in_code.end());

    for (const auto& [key, where] : asked)
        EXPECT_TRUE(words.count(key)) << "no word " << key << " (asked for in " << where << ")";

    std::set<std::string> known;
    for (const ComposedKeys& place : composed_keys)
        known.insert(place.file);
    for (const std::string& file : composing_files)
        EXPECT_TRUE(known.count(file)) << file << " builds a word marker from a key: name where its keys come from";
}

}
}
