/*
 * Turns a program's argument list into calls of the readers registered by AddOption and AddFlag.
 * Parse looks for "--help" first, then Read walks the arguments left to right, matching each by
 * exact name and passing a value option the next argument; the first refusal ends the walk.
 * GetUsage builds the text both outcomes print, and RunProgram starts the engine only when parsing
 * asks for a run.
 */
#include "engine/Engine_CommandLine.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>

namespace Engine
{

namespace
{

constexpr const char* HelpOption = "--help";

template <class Option> std::string Synopsis(const Option& option)
{
    // Flags show their name alone, other options "name valueName", as in "--frames N"; the same
    // text feeds the bracketed summary and the aligned list.
    return option.flag ? option.name : option.name + " " + option.valueName;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

CommandLine::CommandLine(std::string program) : program_(std::move(program))
{
}

void CommandLine::AddOption(const std::string& name, const std::string& valueName, const std::string& help,
                            Reader read, bool repeatable)
{
    options_.push_back({name, valueName, help, std::move(read), repeatable});
}

void CommandLine::AddFlag(const std::string& name, const std::string& help, std::function<void()> set)
{
    // The flag's reader ignores its value and always accepts; `repeatable` keeps its default
    // false, so a flag given twice is refused.
    Option option{name, std::string(), help,
                  [set = std::move(set)](const std::string&) -> std::string
                  {
                      set();
                      return {};
                  }};
    option.flag = true;
    options_.push_back(std::move(option));
}

std::optional<int> CommandLine::Parse(const std::vector<std::string>& arguments) const
{
    // Scanning every argument first means "--help" wins even after a bad option or as another
    // option's value, and no reader runs.
    if (std::find(arguments.begin(), arguments.end(), HelpOption) != arguments.end())
    {
        std::fputs(GetUsage().c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    const std::string error = Read(arguments);
    if (error.empty())
    {
        return std::nullopt;
    }
    std::fprintf(stderr, "%s: %s\n%s", program_.c_str(), error.c_str(), GetUsage().c_str());
    std::fflush(stderr);
    return UsageErrorStatus;
}

std::string CommandLine::Read(const std::vector<std::string>& arguments) const
{
    std::set<std::string> given;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& name = arguments[i];
        const auto option = std::find_if(options_.begin(), options_.end(),
                                         [&name](const Option& known) { return known.name == name; });
        if (option == options_.end())
        {
            return "unknown option \"" + name + "\"";
        }
        // Repeatable options are recorded too; insert's false result means the name was seen
        // before.
        if (!given.insert(name).second && !option->repeatable)
        {
            return name + " is given twice";
        }
        if (option->flag)
        {
            option->read(std::string());
            continue;
        }
        // The value is the next argument whatever it looks like, so "--out --frames" hands
        // "--frames" to the reader of --out.
        if (i + 1 >= arguments.size())
        {
            return name + " needs a value (" + name + " " + option->valueName + ")";
        }
        // Readers earlier in the list have already run when a later one refuses.
        std::string problem = option->read(arguments[++i]);
        if (!problem.empty())
        {
            return problem;
        }
    }
    return {};
}

std::string CommandLine::GetUsage() const
{
    std::string usage = "usage: " + program_;
    // Starting at the width of "--help" keeps its own line from needing a negative pad. With
    // synopses "--frames N" (10) and "--quiet" (7), width is 10 and every help text starts at
    // column 14.
    std::size_t width = std::string(HelpOption).size();
    for (const Option& option : options_)
    {
        usage += " [" + Synopsis(option) + "]" + (option.repeatable ? "..." : "");
        width = std::max(width, Synopsis(option).size());
    }
    usage += " [" + std::string(HelpOption) + "]\n";
    const auto line = [&usage, width](const std::string& synopsis, const std::string& help)
    { usage += "  " + synopsis + std::string(width + 2 - synopsis.size(), ' ') + help + "\n"; };
    for (const Option& option : options_)
    {
        line(Synopsis(option), option.help);
    }
    line(HelpOption, "print this help and exit");
    return usage;
}

bool ReadCount(const std::string& text, std::uint32_t& count)
{
    // from_chars takes no sign, space or base prefix; the whole text must go.
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Trailing text such as "12x" leaves `stop` short of `end`, and "4294967296" reports out of
    // range; both are refused.
    if (text.empty() || error != std::errc() || stop != end)
    {
        return false;
    }
    count = value;
    return true;
}

std::string CheckOutputFile(const std::string& path, const std::string& extension)
{
    namespace fs = std::filesystem;
    const fs::path file(path);
    if (path.empty())
    {
        return "an empty name names no file";
    }
    // The case-blind compare lets "shot.PNG" pass for ".png"; "shot" with no extension fails here.
    if (Lower(file.extension().string()) != Lower(extension) || file.stem().empty())
    {
        return "\"" + path + "\" does not end in \"" + extension + "\"";
    }
    std::error_code error;
    // The error_code form does not throw for a missing path; a failed status counts as neither
    // directory nor existing, so the file is treated as new.
    const fs::file_status status = fs::status(file, error);
    if (fs::is_directory(status))
    {
        return "\"" + path + "\" is a directory";
    }
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error))
    {
        return "the folder \"" + folder.string() + "\" does not exist";
    }
    // An existing file must be writable itself; a new one needs write and search permission on the
    // folder that would hold it.
    if (fs::exists(status) ? ::access(path.c_str(), W_OK) != 0 : ::access(folder.c_str(), W_OK | X_OK) != 0)
    {
        return "\"" + path + "\" cannot be written";
    }
    return {};
}

int RunProgram(const CommandLine& commandLine, const std::vector<std::string>& arguments,
               const ApplicationFactory& factory)
{
    // A status means help or a usage error was already printed, and the engine never starts.
    if (const std::optional<int> status = commandLine.Parse(arguments))
    {
        return *status;
    }
    return Main(factory);
}

} // namespace Engine
