/*
 * Checks the numbers given on the command line and lays out its help. Between's validator returns
 * an empty string for a value it takes and the error message for one it refuses. HelpFormatter
 * gives CLI11 a formatter with its own usage line and option values, while Usage builds the text
 * for a bare invocation from the subcommands already added to app.
 */
#include "cli/CliOptions.h"

#include "protocol/Latin1Text.h"

CLI::Validator Between(double low, double high, const std::string& text) {
    const bool whole = text.find("whole") != std::string::npos || text.find("entry") != std::string::npos;
    return CLI::Validator(
        [=](std::string& value) {
            try {
                size_t used = 0;
                const double v = std::stod(value, &used);
                // stod alone would take "1e1" or "5.0" as whole numbers, so those need digits
                // only; used catches a tail, as in "6s", where it is 1 of 2. Text with no number
                // makes stod throw and ends in the same message.
                const bool fits = !whole || value.find_first_not_of("0123456789") == std::string::npos;
                if (used == value.size() && fits && v >= low && v <= high)
                    return std::string();
            } catch (const std::exception&) {
            }
            return "\"" + CutText(value) + "\" is not " + text; // the whole line is escaped when shown
        },
        "");
}

namespace {
// Help as a person reads it: "Usage: pitlark-cli query [OPTIONS] [ADDRESS...]", and each option
// with its value's name only; defaults and exclusions are said in the descriptions.
class CHelpFormatter : public CLI::Formatter {
public:
    explicit CHelpFormatter(std::string arguments) : m_arguments(std::move(arguments)) {}

    std::string make_usage(const CLI::App* app, std::string name) const override {
        std::string text = "Usage: " + name;
        if (!app->get_options([](const CLI::Option* o) { return o->nonpositional(); }).empty())
            text += " [OPTIONS]";
        for (const CLI::Option* o :
             app->get_options([](const CLI::Option* o) { return o->get_positional(); }))
            text += " " + (o->get_required() ? o->get_name() : "[" + o->get_name() + "]");
        if (!m_arguments.empty())
            text += " " + m_arguments;
        // The empty filter gives the subcommands added to app; with no argument CLI11 gives only
        // the parsed ones.
        if (!app->get_subcommands({}).empty())
            text += " SUBCOMMAND";
        return text + "\n";
    }
    std::string make_option_opts(const CLI::Option* o) const override {
        if (o->get_positional() || o->get_type_size() == 0)
            return {};
        const std::string type = o->get_type_name();
        // CLI11 joins a validator's description to the type name after a colon; without a colon
        // the whole name stays.
        return " " + type.substr(0, type.find(':'));
    }

private:
    std::string m_arguments;
};
} // namespace

std::shared_ptr<CLI::Formatter> HelpFormatter(const std::string& arguments) {
    return std::make_shared<CHelpFormatter>(arguments);
}

std::string Usage(const CLI::App& app) {
    std::string text = "usage: " + app.get_name() + " COMMAND [OPTIONS]\n\ncommands:\n";
    for (const CLI::App* sub : app.get_subcommands({})) {
        std::string name = sub->get_name();
        // Pads to ten columns, so "list" gets six spaces, and a name of ten letters or more still
        // gets one.
        name.resize(std::max<size_t>(name.size() + 1, 10), ' ');
        text += "  " + name + sub->get_description() + "\n";
    }
    return text + "\n\"" + app.get_name() + " COMMAND --help\" lists a command's options.\n";
}
