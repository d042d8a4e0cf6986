// list, add and remove on the command line: their options, and running them.
#include <iostream>
#include <memory>

#include "cli/CliOptions.h"
#include "cli/ListCommands.h"
#include "cli/OutputOptions.h"
#include "platform/os/Terminal.h"

void AddListCommands(CLI::App& app, std::vector<Subcommand>& subs) {
    struct Arguments {
        std::optional<std::string> file;
        ListRequest list;
        std::optional<int> entry;
        std::string address, description;
        int number = 0;
        std::optional<std::string> seen;
    };
    auto a = std::make_shared<Arguments>();

    CLI::App* list =
        app.add_subcommand("list", "the entries as the window reads them, and why one cannot be queried");
    list->add_option("-f,--file", a->list.file, "the address file")->type_name("FILE");
    list->add_flag("-a,--all", a->list.all,
                   "every entry number, the empty places too, each with why it is empty");
    AddSelectionOptions(*list, a->list.output, ListEntryShape());
    list->add_flag("-j,--json", a->list.output.json, "as one JSON object (not with --format)")
        ->excludes("--format");
    list->add_flag("--no-header", a->list.output.noHeader, "no lines above the entries");
    list->add_flag("--full", a->list.output.full, "every value whole, however wide the terminal");
    subs.push_back({list, [a] {
                        a->list.terminalWidth = StandardOutputColumns();
                        return ListCommand(a->list, std::cout, std::cerr);
                    }});

    CLI::App* add = app.add_subcommand("add", "adds an entry to the address file");
    add->add_option("-f,--file", a->file, "the address file")->type_name("FILE");
    add->add_option("--entry", a->entry, "the entry number (the lowest free one)")
        ->type_name("N")
        ->check(Between(0, 19, "an entry number from 0 to 19"));
    add->add_option("ADDRESS", a->address, "the server's IPv4 address")->required();
    add->add_option("DESCRIPTION", a->description, "what the list shows beside it")->required();
    subs.push_back(
        {add,
         [a] { return AddCommand(a->file, a->entry, a->address, a->description, std::cout, std::cerr); }});

    CLI::App* remove = app.add_subcommand("remove", "takes an entry's line out of the address file");
    remove->add_option("-f,--file", a->file, "the address file")->type_name("FILE");
    remove->add_option("--address", a->seen, "only while the entry still gives this address")
        ->type_name("ADDRESS");
    remove->add_option("N", a->number, "the entry number")
        ->required()
        ->check(Between(0, 19, "an entry number from 0 to 19"));
    subs.push_back(
        {remove, [a] { return RemoveCommand(a->file, a->number, a->seen, std::cout, std::cerr); }});
}
