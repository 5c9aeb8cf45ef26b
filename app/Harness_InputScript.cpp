/*
 * Turns an input script's text into a list of timed events and plays each one onto a scripted
 * input source. ParseInputScript splits each line into words and skips blanks and comments.
 * ReadEvent then checks the frame number, the event word and its arguments and fills one
 * InputEvent, reading key arguments through ReadKey. Parsing stops at the first bad line, and the
 * caller's list is replaced only after the whole text has read without a problem. ApplyInputEvent
 * turns a move into a cursor position and each press, release or key into a key state.
 */
#include "Harness_InputScript.h"

#include "engine/Engine_CommandLine.h"
#include "input/Input_KeyCodes.h"
#include "input/Input_ScriptedInputSource.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace Harness
{

namespace
{

// Pairs a lower-case name with its engine key code. "enter" and "return" both give the same key.
struct KeyName
{
    const char* name;
    std::int32_t code;
};

constexpr KeyName KeyNames[] = {
    {"escape", Input::Key::Escape}, {"enter", Input::Key::Return}, {"return", Input::Key::Return},
    {"space", Input::Key::Space},   {"tab", Input::Key::Tab},      {"backspace", Input::Key::Back},
    {"left", Input::Key::Left},     {"up", Input::Key::Up},        {"right", Input::Key::Right},
    {"down", Input::Key::Down},     {"shift", Input::Key::Shift},  {"control", Input::Key::Control},
    {"alt", Input::Key::Alt},
};

// Splits on runs of whitespace, so any mix of spaces and tabs separates words and no word is
// empty.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word)
    {
        words.push_back(word);
    }
    return words;
}

// Succeeds only when the whole text is one decimal integer that fits. "-5" reads, while "5px",
// "+5" and an empty text do not.
bool ReadInteger(const std::string& text, std::int32_t& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

// The engine key code of a code in digits or a key name; -1 for neither.
std::int32_t ReadKey(const std::string& text)
{
    // Digits are tried first, so a one-digit word such as "7" is read as code 7, never as the key
    // of the character '7'.
    std::uint32_t code = 0;
    if (Engine::ReadCount(text, code))
    {
        // A code at or past KeyCodeCount gives -1, the same as an unknown name.
        return code < static_cast<std::uint32_t>(Input::KeyCodeCount) ? static_cast<std::int32_t>(code) : -1;
    }
    std::string lower = text;
    // Names match in any case, so "Escape" and "ESCAPE" both find escape. The cast to unsigned
    // char keeps tolower within its defined input range.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const KeyName& key : KeyNames)
    {
        if (lower == key.name)
        {
            return key.code;
        }
    }
    if (lower.size() == 1)
    {
        return Input::Key::OfChar(lower[0]);
    }
    // "f5" gives F1 + 4. "f0", "f13" and "fx" all fall through to -1, while a lone "f" was already
    // handled as one character above.
    if (lower.size() >= 2 && lower[0] == 'f')
    {
        std::uint32_t number = 0;
        if (Engine::ReadCount(lower.substr(1), number) && number >= 1 && number <= 12)
        {
            return Input::Key::F1 + static_cast<std::int32_t>(number) - 1;
        }
    }
    return -1;
}

// Reads one line's words into `event`; answers what is wrong, or nothing.
std::string ReadEvent(const std::vector<std::string>& words, InputEvent& event)
{
    std::uint32_t frame = 0;
    // The caller skips empty lines, so words[0] always exists. Frame 0 is refused because frames
    // count from 1.
    if (!Engine::ReadCount(words[0], frame) || frame == 0)
    {
        return "a line starts with the frame number (1 or more), not \"" + words[0] + "\"";
    }
    event.frame = frame;
    if (words.size() < 2)
    {
        return "frame " + words[0] + " has no event";
    }
    const std::string& what = words[1];
    // Answers nothing when the line has exactly `count` words, and otherwise the right form of the
    // line. Extra words fail as surely as missing ones.
    const auto expect = [&](std::size_t count, const char* form) -> std::string
    { return words.size() == count ? std::string() : "\"" + what + "\" is written \"" + form + "\""; };
    if (what == "move")
    {
        if (std::string problem = expect(4, "<frame> move <x> <y>"); !problem.empty())
        {
            return problem;
        }
        if (!ReadInteger(words[2], event.x) || !ReadInteger(words[3], event.y))
        {
            return "move takes two whole numbers of pixels, not \"" + words[2] + " " + words[3] + "\"";
        }
        event.kind = InputEvent::Kind::Move;
        return {};
    }
    if (what == "press" || what == "release")
    {
        if (std::string problem = expect(3, "<frame> press|release left|middle|right"); !problem.empty())
        {
            return problem;
        }
        const std::string& button = words[2];
        if (button == "left")
        {
            // Mouse buttons become virtual keys, so ApplyInputEvent handles press and release the
            // same way as key-down and key-up.
            event.virtualKey = Input::VirtualKey::LButton;
        }
        else if (button == "right")
        {
            event.virtualKey = Input::VirtualKey::RButton;
        }
        else if (button == "middle")
        {
            event.virtualKey = Input::VirtualKey::MButton;
        }
        else
        {
            return "the mouse buttons are left, middle and right, not \"" + button + "\"";
        }
        event.kind = what == "press" ? InputEvent::Kind::Press : InputEvent::Kind::Release;
        return {};
    }
    if (what == "key-down" || what == "key-up")
    {
        if (std::string problem = expect(3, "<frame> key-down|key-up <key>"); !problem.empty())
        {
            return problem;
        }
        const std::int32_t code = ReadKey(words[2]);
        if (code < 0)
        {
            return "\"" + words[2] + "\" is no engine key code (0 to 195) or key name";
        }
        // The event holds the virtual key, not the engine key code that was read.
        event.virtualKey = Input::ToVirtualKey(code);
        event.kind = what == "key-down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        return {};
    }
    return "unknown event \"" + what + "\" (move, press, release, key-down, key-up)";
}

} // namespace

std::string ParseInputScript(const std::string& text, std::vector<InputEvent>& events)
{
    std::vector<InputEvent> read;
    std::istringstream stream(text);
    std::string line;
    std::uint32_t number = 0;
    std::uint32_t lastFrame = 0;
    while (std::getline(stream, line))
    {
        ++number;
        // Drops the carriage return of a CRLF line end, so such files read like LF ones. Other
        // trailing whitespace is removed by Words.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        const std::vector<std::string> words = Words(line);
        // '#' counts only at the start of the first word. A '#' later in a line is an ordinary
        // word.
        if (words.empty() || words[0][0] == '#')
        {
            continue;
        }
        InputEvent event;
        // Every line is numbered, skipped ones included, so messages and event.line match the
        // file's own lines.
        event.line = number;
        if (std::string problem = ReadEvent(words, event); !problem.empty())
        {
            return "line " + std::to_string(number) + ": " + problem;
        }
        // A script is written in the order it plays; a frame that goes back
        // is a mistake (a line moved or mistyped), not a wish to reorder.
        if (event.frame < lastFrame)
        {
            return "line " + std::to_string(number) + ": frame " + std::to_string(event.frame) +
                   " comes after frame " + std::to_string(lastFrame) + "; frame numbers must not go back";
        }
        // An equal frame passes the check, so several events in one frame keep their file order.
        lastFrame = event.frame;
        read.push_back(event);
    }
    // The only place `events` changes: an error return leaves the caller's list as it was.
    events = std::move(read);
    return {};
}

std::string ReadInputScript(const std::string& path, std::vector<InputEvent>& events)
{
    // Binary mode passes line ends through unchanged, and ParseInputScript removes the '\r' of
    // CRLF itself.
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return "cannot read \"" + path + "\"";
    }
    std::ostringstream text;
    text << file.rdbuf();
    // bad() after the read catches a read error that the opening check could not see.
    if (file.bad())
    {
        return "cannot read \"" + path + "\"";
    }
    std::string problem = ParseInputScript(text.str(), events);
    // Puts the path before a parse problem, giving "\"path\" line N: ...".
    return problem.empty() ? problem : "\"" + path + "\" " + problem;
}

void ApplyInputEvent(const InputEvent& event, Input::ScriptedInputSource& source)
{
    switch (event.kind)
    {
    case InputEvent::Kind::Move:
    {
        const Input::ClientArea& area = source.GetArea();
        // Flips y from bottom-up to top-down. With a client area at y 0 and 240 pixels high, a
        // script y of 0 gives cursor y 239 and 239 gives 0. x is only shifted by area.x.
        source.SetCursor(area.x + event.x, area.y + (area.height - 1 - event.y));
        break;
    }
    case InputEvent::Kind::Press:
    case InputEvent::Kind::KeyDown:
        source.SetKeyDown(event.virtualKey, true);
        break;
    case InputEvent::Kind::Release:
    case InputEvent::Kind::KeyUp:
        source.SetKeyDown(event.virtualKey, false);
        break;
    }
}

} // namespace Harness
