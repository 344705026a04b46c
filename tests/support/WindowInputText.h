/*
 * Turns one WindowInput into a line of text whose fields depend on its type. Mouse events give the
 * position, with the button number first for presses and releases. Key events give the key code,
 * the character code and one word for each flag that is set. Window events give their active,
 * size, minimized or depth fields. The text must match the expected strings in the platform tables
 * word for word, so any change here has to be made there too.
 */
#pragma once

// Window input as one line of text ("key-down 65 97 shift", "wheel 3 4 -1"),
// for the tables of the platforms' event translation tests.

#include "engine/core/device/WindowInput.h"

#include <string>
#include <utility>

namespace qe::test {

inline std::string describeInput(const WindowInput& input)
{
    // A generic lambda, so each field prints through the to_string overload of its own type; bools
    // promote to int and print as 0 or 1.
    auto number = [](auto value) { return std::to_string(value); };
    switch (input.type) {
    case WindowInputType::MouseMove:
        return "move " + number(input.x) + " " + number(input.y);
    case WindowInputType::MouseDown:
    case WindowInputType::MouseUp:
        // Presses and releases share one layout, so "down 0 -3 -40" means button 0 at (-3, -40).
        return std::string(input.type == WindowInputType::MouseDown ? "down " : "up ") +
               number(static_cast<int>(input.button)) + " " + number(input.x) + " " + number(input.y);
    case WindowInputType::MouseWheel:
        // Notches are signed, so a turn towards the user prints a negative count.
        return "wheel " + number(input.x) + " " + number(input.y) + " " + number(static_cast<int>(input.wheelNotches));
    case WindowInputType::KeyDown:
    case WindowInputType::KeyUp: {
        const KeyInput& key = input.key;
        // The character is widened to u32 so that it prints as a number: 'a' gives 97, and no
        // character gives 0.
        std::string line = std::string(input.type == WindowInputType::KeyDown ? "key-down " : "key-up ") +
                           number(key.keyCode) + " " + number(static_cast<u32>(key.character));
        // The flags are appended in this fixed order, so "alt repeat system" comes out the same
        // however the platform set them.
        for (auto [flag, name] : {std::pair{key.shift, " shift"},
                                  {key.control, " control"},
                                  {key.alt, " alt"},
                                  {key.autoRepeat, " repeat"},
                                  {key.extended, " extended"},
                                  {key.systemKey, " system"}})
            if (flag)
                line += name;
        return line;
    }
    case WindowInputType::Focus:
        return "focus " + number(input.active) + " " + number(input.minimized);
    case WindowInputType::AppActivate:
        return "activate " + number(input.active);
    case WindowInputType::Size:
        return "size " + number(input.width) + " " + number(input.height) + " " + number(input.minimized);
    case WindowInputType::Paint:
        return "paint";
    case WindowInputType::DisplayChange:
        return "display " + number(input.bits) + " " + number(input.width) + " " + number(input.height);
    case WindowInputType::CloseRequest:
        return "close";
    case WindowInputType::Destroy:
        return "destroy";
    }
    // Reached only for a type value that none of the cases above names.
    return "?";
}

} // namespace qe::test
