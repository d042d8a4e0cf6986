#pragma once
// --format TEMPLATE: one line per record, "{key}" replaced by the key's value itself (control
// characters escaped, nothing quoted; empty where there is none), "{{" and "}}" for literal braces.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct LineTemplate {
    struct Part {
        bool isKey = false;
        std::string text; // the literal text, or the key
    };
    std::vector<Part> parts;
};

// False with a reason naming what is wrong: an unknown key, an empty "{}", a brace left open or
// a "}" with no "{".
bool ParseLineTemplate(const std::string& text, const std::vector<std::string>& known, LineTemplate& out,
                       std::string& error);
std::string RenderLine(const LineTemplate& line, const nlohmann::ordered_json& record);
