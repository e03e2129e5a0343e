/*
 * Gives the grid's line-edit cell editors a validator while the document is 8-bit. Each change to
 * the field's text is encoded to the code page, and a character the page lacks makes QLineEdit
 * refuse that change, with a tooltip just under the field saying why. The eightBit callback is
 * asked as each editor is made, so a change of the document's encoding counts from the next edit
 * on.
 */
#include "ui/tables/code_page_cell_delegate.h"

#include "core/text/text_codec.h"
#include "ui/platform/qt_code_page.h"

#include <QLineEdit>
#include <QToolTip>
#include <QValidator>

#include <string>

namespace velquor {
namespace {

// Refuses text with a character the code page lacks, and says so beside the field.
class CodePageValidator : public QValidator {
public:
    explicit CodePageValidator(QLineEdit* field) : QValidator(field), m_field(field) {}

    State validate(QString& input, int& position) const override {
        (void)position;
        std::string bytes;
        char16_t unfit = 0;
        // The bytes are thrown away: only whether the text fits counts, and unfit receives a
        // character that does not fit.
        if (EncodeCodePage(input.toStdU16String(), bytes, &unfit)) return Acceptable;
        QToolTip::showText(m_field->mapToGlobal(QPoint(0, m_field->height())),
                           CCodePageCellDelegate::RefusalText(unfit), m_field);
        return Invalid;
    }

private:
    QLineEdit* m_field;
};

}  // namespace

CCodePageCellDelegate::CCodePageCellDelegate(std::function<bool()> eightBit, QObject* parent)
    : QStyledItemDelegate(parent), m_eightBit(std::move(eightBit)) {}

QWidget* CCodePageCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Editors that are not line edits, or made with no callback, take text unchecked.
    if (auto* field = qobject_cast<QLineEdit*>(editor); field && m_eightBit && m_eightBit())
        field->setValidator(new CodePageValidator(field));
    return editor;
}

QString CCodePageCellDelegate::RefusalText(char16_t character) { return CodePageRefusal(character); }

}  // namespace velquor
