#pragma once
// A register as data. Its list screen and record screen are built from this description:
// the dataset, the window names, the captions, the grid columns, how the list filters and
// searches, the related registers, and the record fields with their editors. A register
// adds code only for what is special about it.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

namespace bedrivo::shell {

struct GridColumn {
  GridColumn() = default;
  GridColumn(QString title, QString field, int width = 0, QString sortField = {})
      : title(std::move(title)), field(std::move(field)), width(width), sortField(std::move(sortField)) {}
  QString title;      // "Initialer"
  QString field;      // the dataset field shown
  int width = 0;      // design width in pixels; 0 leaves the grid's default
  // A column showing a looked-up text sorts on the key column behind it.
  QString sortField;
  // Or on an SQL expression the register writes (never typed text), such as the looked-up
  // name itself: "(SELECT companyname FROM company WHERE company.id=orders.companyid)".
  QString sortSql;
  QString orderBy() const { return !sortSql.isEmpty() ? sortSql : sortField.isEmpty() ? field : sortField; }
};

struct StatusFilter {
  StatusFilter() = default;
  StatusFilter(QString choice, QString condition) : choice(std::move(choice)), condition(std::move(condition)) {}
  StatusFilter(QString choice, QString menu, QString condition)
      : choice(std::move(choice)), menu(std::move(menu)), condition(std::move(condition)) {}
  QString choice;     // text in the filter band's choice box: "Aktive"
  QString menu;       // text in the "Filter" menu: "Aktive ansatte" (the choice text when empty)
  QString condition;  // the table's filter: "activ=1"
  // The filter made when chosen, for one that depends on who is logged in ("Mine").
  std::function<QString()> made;
  QString menuText() const { return menu.isEmpty() ? choice : menu; }
  QString filter() const { return made ? made() : condition; }
};

// An entry of "Vis tilhørende": the target register's list, filtered on the current row.
struct RelatedList {
  QString caption;    // "Dokumenter"
  QString target;     // the register that shows it (see related_lists.h): "documents"
  QString condition;  // "%1" becomes the current row's id: "document.user=%1"
};

enum class EditorKind {
  Line,      // one line of text
  Password,  // one line, typing masked
  Memo,      // several lines (stored with CR LF)
  Check,     // a check box storing checkedValue / uncheckedValue
  Choice,    // a choice box storing the chosen item's value
  Display,   // shown, not edited
  TextChoice,  // one line of text with a drop-down of entries to take (textChoices)
  Label,     // a label the register fills; `field` is its name, not a dataset field
};

struct ChoiceItem {
  QString text;
  QVariant value;
};

struct RecordField {
  QString caption;  // "Initialer:"; the check box text for EditorKind::Check
  QString field;    // dataset field
  EditorKind editor = EditorKind::Line;
  QVariant checkedValue = 1;     // EditorKind::Check
  QVariant uncheckedValue = 0;
  QList<ChoiceItem> choices;     // EditorKind::Choice
  // A button beside the field; the register connects it by this name ("Send epost").
  QString button;
  QString buttonText;                 // its text when not the name ("...")
  QString buttonTip;                  // its tool tip when not the name ("Vis firma")
  bool buttonFollowsEditing = false;  // enabled only while the record may be edited
  bool captionClicks = false;         // clicking the caption presses the button
  QStringList moreButtons;            // more buttons after it, each named and labelled so
  // Buttons the screen handles itself, both enabled only while the record may be edited:
  bool clearButton = false;  // "X" ("Clear_<field>"): sets the field to 0 (an id: none)
  bool datePicker = false;   // "..." ("Pick_<field>"): the date picker writes the day chosen
  // EditorKind::TextChoice: the entries, read again each time the screen opens (a file the
  // company setup writes, a setting).
  std::function<QStringList()> textChoices;
  // EditorKind::Choice: the items read again each time the screen shows a record (names
  // of other registers' rows by id); `choices` when unset.
  std::function<QList<ChoiceItem>()> choiceSource;
  QString tip;            // the editor's tool tip
  QString captionName;    // the caption's object name, for a caption that does something
  // Placing on a screen with panels (RegisterDescription::panels).
  int panel = 0;          // index into panels
  bool wholeRow = false;  // on a row of its own, across the columns; its button takes the last
  bool beside = false;    // in the cell of the field before, after it
  int maxHeight = 0;      // EditorKind::Memo: at most this high (pixels); 0 as the layout gives

  // Chained settings, so that a field list stays one entry per field.
  RecordField& withButton(const QString& name, const QString& text = {}, const QString& tooltip = {}) {
    button = name;
    buttonText = text;
    buttonTip = tooltip;
    return *this;
  }
  RecordField& inPanel(int index) {
    panel = index;
    return *this;
  }

  // The usual kinds, so that a register's field list reads as a list.
  static RecordField Line(const QString& caption, const QString& field, const QString& button = {}) {
    RecordField f;
    f.caption = caption;
    f.field = field;
    f.button = button;
    return f;
  }
  static RecordField Password(const QString& caption, const QString& field) {
    RecordField f = Line(caption, field);
    f.editor = EditorKind::Password;
    return f;
  }
  static RecordField Memo(const QString& caption, const QString& field) {
    RecordField f = Line(caption, field);
    f.editor = EditorKind::Memo;
    return f;
  }
  static RecordField Display(const QString& caption, const QString& field) {
    RecordField f = Line(caption, field);
    f.editor = EditorKind::Display;
    return f;
  }
  static RecordField Check(const QString& caption, const QString& field, const QVariant& checked = 1,
                           const QVariant& unchecked = 0) {
    RecordField f = Line(caption, field);
    f.editor = EditorKind::Check;
    f.checkedValue = checked;
    f.uncheckedValue = unchecked;
    return f;
  }
  static RecordField Choice(const QString& caption, const QString& field, const QList<ChoiceItem>& items) {
    RecordField f = Line(caption, field);
    f.editor = EditorKind::Choice;
    f.choices = items;
    return f;
  }
  static RecordField TextChoice(const QString& caption, const QString& field, std::function<QStringList()> entries) {
    RecordField f = Line(caption, field);
    f.editor = EditorKind::TextChoice;
    f.textChoices = std::move(entries);
    return f;
  }
  static RecordField Label(const QString& name) {
    RecordField f = Line(QString(), name);
    f.editor = EditorKind::Label;
    return f;
  }
};

// A group of record fields in columns of caption and editor; a record screen with panels
// shows them side by side above whatever the register adds below.
struct FieldPanel {
  QString name;         // object name ("ExtendedPanel")
  int columns = 1;      // caption/editor pairs per row
  int stretch = 1;      // share of the width
  bool framed = false;  // drawn in a frame
};

struct RowColour {
  QString flagField;  // the row takes the colour when this field holds 1
  QColor colour;
};

struct RegisterDescription {
  // Data.
  QString dataset;            // component name in the data module: "UserTable"
  // Windows.
  QString listWindowName;     // placement key: "UserListForm"
  QString recordWindowName;   // "UserDataForm"
  QString listCaption;        // header of the list: "Personal"
  QString recordCaption;      // header of the record screen: "Personaldata"
  QString recordTitle;        // window title before " [id]": "Brukerdata"
  bool modal = false;         // the list (and its record screen) open modally
  // The grid.
  QString gridName;           // grid layout key ("DBGRIDS"); empty keeps no layout
  QList<GridColumn> columns;
  QList<RowColour> rowColours;
  // Rows are edited in the grid itself (no record screen): a row is saved when the cursor
  // leaves it or the list closes.
  bool editableGrid = false;
  // Filtering and searching.
  bool filterBand = true;     // the band with the choice box and the search box
  QList<StatusFilter> statusFilters;
  QStringList searchColumns;  // the free-text filter's text columns
  QString searchKey;          // setting remembering the search text: "UserSearchStr"
  QString searchPrompt;       // caption of "Filtrer etter ...": "Filter på personal:"
  QString goToField;          // the go-to box's column; empty: no go-to box
  // A register with search rules of its own gives the condition for a typed text here
  // (built with the literal helpers); without, db::ContainsFilter over searchColumns.
  std::function<QString(const QString& text)> searchCondition;
  // The filter of "Alle" and "Vis alle" when it is not "none" (the ledger's period).
  std::function<QString()> allCondition;
  // What showing and closing the list do to the shared table.
  bool goToLast = false;      // the list shows at the last row
  bool resetFilterOnClose = false;
  QString closeFilter;        // the filter set when the list closes (with resetFilterOnClose)
  // Related records.
  QList<RelatedList> related;
  QString linkCodes;          // the related-records chooser's codes ("1" to "9", "A")
  QString linkHeadingField;   // the field whose value heads the chooser (number or name)
  // The record screen.
  QList<RecordField> fields;
  // Empty: the fields in one column that scrolls. Otherwise the panels the fields go into.
  QList<FieldPanel> panels;
  bool focusFirstField = true;  // typing goes into the first field when the screen shows
  QString lastRecordKey;      // LastRecordIds entry kept by the record screen: "LastCompanyID"
};

// The items of the filter band's choice box: "Alle", "Filter ...", then the status filters.
QStringList FilterChoices(const RegisterDescription& d);
inline constexpr int kChoiceAll = 0;
inline constexpr int kChoiceFreeText = 1;
inline constexpr int kFirstStatusChoice = 2;

// The window title of the record screen: recordTitle + " [" + id + "]".
QString RecordWindowTitle(const RegisterDescription& d, qint64 id);

}  // namespace bedrivo::shell
