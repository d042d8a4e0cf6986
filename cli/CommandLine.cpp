#include "cli/CommandLine.h"

#include "protocol/Latin1Text.h"

CLI::Validator Between(double low, double high, const std::string& text) {
    const bool whole = text.find("whole") != std::string::npos || text.find("entry") != std::string::npos;
    return CLI::Validator(
        [=](std::string& value) {
            try {
                size_t used = 0;
                const double v = std::stod(value, &used);
                const bool fits = !whole || value.find_first_not_of("0123456789") == std::string::npos;
                if (used == value.size() && fits && v >= low && v <= high)
                    return std::string();
            } catch (const std::exception&) {
            }
            return "\"" + CutText(value) + "\" is not " + text; // the whole line is escaped when shown
        },
        text);
}

std::string Usage(const CLI::App& app) {
    std::string text = "usage: " + app.get_name() + " COMMAND [OPTIONS]\n\ncommands:\n";
    for (const CLI::App* sub : app.get_subcommands({})) {
        std::string name = sub->get_name();
        name.resize(std::max<size_t>(name.size() + 1, 10), ' ');
        text += "  " + name + sub->get_description() + "\n";
    }
    return text + "\n\"" + app.get_name() + " COMMAND --help\" lists a command's options.\n";
}
