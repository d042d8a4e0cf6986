// Writes every text of the program's resources (captions, control texts, menus, the string table)
// as marks that lupdate reads, so that the templates stay plain data and are translated as they
// stand.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "resources/PitlarkResources.h"

namespace {

// Makes a C++ string literal that stays on one line: a tab or newline in the text becomes a
// two-character escape, and quotes and backslashes get a backslash in front. Other bytes pass
// through unchanged.
std::string Literal(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

// Calls itself for the items of each item, so submenus of any depth are covered; an empty list
// ends the descent.
void AddMenu(const std::vector<MenuItem>& items, std::set<std::string>& texts) {
    for (const MenuItem& item : items) {
        texts.insert(item.text);
        AddMenu(item.items, texts);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pitlark-resource-texts OUTPUT.cpp\n";
        return 2;
    }
    const ResourceSet& resources = PitlarkResources();
    // A set keeps one copy of a text used in several places and yields them sorted, so the output
    // does not depend on the order of the resources.
    std::set<std::string> texts;
    for (const DialogTemplate& dialog : resources.dialogs) {
        texts.insert(dialog.caption);
        // Edit controls are passed over; their text is not put up for translation.
        for (const ControlTemplate& control : dialog.controls)
            if (control.kind != ControlKind::Edit)
                texts.insert(control.text);
    }
    for (const MenuTemplate& menu : resources.menus)
        for (const MenuItem& popup : menu.popups) {
            texts.insert(popup.text);
            AddMenu(popup.items, texts);
        }
    for (const StringResource& string : resources.strings)
        texts.insert(string.text);
    // Entries without a text have all merged into this one, so a single erase keeps empty marks
    // out of the output.
    texts.erase("");

    std::ofstream out(argv[1], std::ios::trunc);
    out << "// Written by pitlark-resource-texts from resources/: the texts of the templates, for lupdate.\n";
    for (const std::string& text : texts)
        out << "PITLARK_TEXT(\"Window\", " << Literal(text) << ")\n";
    // Closing writes out what is still buffered, so the check must follow it. A file that could
    // not be opened is caught here too, since the stream stays failed.
    out.close();
    if (!out) {
        std::cerr << "pitlark-resource-texts: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
