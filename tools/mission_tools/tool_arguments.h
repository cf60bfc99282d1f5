// The command line of the developer's mission tools: words, and options that each take one
// value. A mistake prints the problem and the tool's usage line and ends the program with 2.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace kq::tools {

class ToolArguments
{
public:
    /// What an option handler is given: the option ("--seed") and its value; it answers false
    /// for an option it does not know.
    using OptionHandler = std::function<bool(const std::string& option, const std::string& value)>;
    /// What a word handler is given: a word that is no option.
    using WordHandler = std::function<void(const std::string& word)>;

    /// `usage` is the usage line after the tool's name.
    ToolArguments(std::string name, std::string usage) : m_name(std::move(name)), m_usage(std::move(usage)) {}

    /// The resource root the tools read unless told otherwise: default.root beside the
    /// program, the build's copy of the data tree.
    static std::string default_root(const char* program)
    {
        return (std::filesystem::path(program).parent_path() / "default.root").string();
    }

    /// Hands each "--option value" pair of the command line to `option` and every other word
    /// to `word`, in their order.
    void read(int argc, char** argv, const OptionHandler& option, const WordHandler& word) const
    {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg.rfind("--", 0) != 0) {
                word(arg);
                continue;
            }
            if (i + 1 >= argc)
                fail(arg + " needs a value");
            if (!option(arg, argv[++i]))
                fail("unknown option " + arg);
        }
    }

    /// Prints the problem and the usage line, and ends the program with 2.
    [[noreturn]] void fail(const std::string& problem) const
    {
        std::cerr << m_name << ": " << problem << "\n" << "usage: " << m_name << " " << m_usage << "\n";
        std::exit(2);
    }

    /// A whole number from 0 to 100000.
    int whole_number(const std::string& text) const
    {
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || value < 0 || value > 100000)
            fail("not a whole number: " + text);
        return int(value);
    }

    /// `count` numbers separated by commas.
    std::vector<float> numbers(const std::string& text, std::size_t count) const
    {
        std::vector<float> out;
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t comma = text.find(',', start);
            const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            char* end = nullptr;
            out.push_back(std::strtof(part.c_str(), &end));
            if (part.empty() || *end != '\0')
                fail("not a number list: " + text);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        if (out.size() != count)
            fail("expected " + std::to_string(count) + " numbers: " + text);
        return out;
    }

private:
    std::string m_name;
    std::string m_usage;
};

}
