#include "browser/widgets/AddServerDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "platform/qt/QtText.h"

bool AskServer(QWidget* parent, std::string& address, std::string& description, EditField focus) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("Browser", "Add Server"));
    auto* addressEdit = new QLineEdit(ToQString(address), &dialog);
    addressEdit->setObjectName("address");
    addressEdit->setMinimumWidth(addressEdit->fontMetrics().averageCharWidth() * 28);
    auto* descriptionEdit = new QLineEdit(ToQString(description), &dialog);
    descriptionEdit->setObjectName("description");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto* form = new QFormLayout(&dialog);
    form->addRow(QCoreApplication::translate("Browser", "Address:"), addressEdit);
    form->addRow(QCoreApplication::translate("Browser", "Description:"), descriptionEdit);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QLineEdit* first = focus == EditField::Description ? descriptionEdit : addressEdit;
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    address = FromQString(addressEdit->text());
    description = FromQString(descriptionEdit->text());
    return true;
}
