#pragma once
// pitlark-cli's command line: each subcommand's options are added by a function of its own, which
// also gives what runs the subcommand once the line is parsed. main adds the one named (all of
// them for help and errors):
//
//     std::vector<Subcommand> subs;
//     AddQueryCommand(app, subs);    // query
//     AddPollCommand(app, subs);     // poll
//     AddDiscoverCommands(app, subs); // discover
//     AddListCommands(app, subs);    // list, add, remove
//     AddExportCommands(app, subs);  // export
//     ... app.parse(argc, argv); the parsed one's run() is the exit status.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

struct Subcommand {
    CLI::App* app;
    std::function<int()> run;
};

// A range check whose message names the range as a person writes it; "whole" or "entry" in text
// asks for a whole number.
CLI::Validator Between(double low, double high, const std::string& text);

void AddQueryCommand(CLI::App& app, std::vector<Subcommand>& subs);
void AddPollCommand(CLI::App& app, std::vector<Subcommand>& subs);
void AddDiscoverCommands(CLI::App& app, std::vector<Subcommand>& subs);
void AddListCommands(CLI::App& app, std::vector<Subcommand>& subs);
void AddExportCommands(CLI::App& app, std::vector<Subcommand>& subs);

// The help's layout; arguments follow the options in the usage line (as "[ADDRESS...]").
std::shared_ptr<CLI::Formatter> HelpFormatter(const std::string& arguments = {});

// The usage: one line per subcommand, for a bare invocation.
std::string Usage(const CLI::App& app);
