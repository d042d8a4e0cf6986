#pragma once
// "Add Server": an address and a description, filled in with what address and description hold.
#include <string>

class QWidget;

// False when the user cancels; the values are then left as they were.
bool AskServer(QWidget* parent, std::string& address, std::string& description);
