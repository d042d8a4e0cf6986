#pragma once
// The address list's entries as known targets, read afresh at every scrape so that an edited list
// counts at once.
#include <optional>
#include <string>

#include "exporter/KnownTargets.h"

// A list entry's description as the exporter labels it: without the leading "N=" the list's text
// starts with.
std::string DescriptionLabel(const std::string& description);

class CListTargets : public ITargetSource {
public:
    // file: the list given (--file), which must then exist; else the places the window looks in,
    // where finding none is no error.
    explicit CListTargets(std::optional<std::string> file) : m_file(std::move(file)) {}

    // The entries that give an address the window can query, in entry order.
    bool Read(std::vector<KnownTarget>& targets, std::string& error) override;

private:
    const std::optional<std::string> m_file;
};
