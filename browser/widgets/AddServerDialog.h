#pragma once
// "Add Server": an address and a description, filled in with what address and description hold.
#include <string>

#include "serverlist/AddressFileWriter.h"

class QWidget;

// False when the user cancels; the values are then left as they were. The focus starts in the
// description field when focus says so (the field an earlier try was refused for), else in the
// address field.
bool AskServer(QWidget* parent, std::string& address, std::string& description,
               EditField focus = EditField::None);
