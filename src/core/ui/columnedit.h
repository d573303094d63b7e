#pragma once
#include <QString>

class QComboBox;
class QLineEdit;
class QTextEdit;
class QWidget;

// Text boxes bound to the table column they are saved into: they hold at most the column's width
// in the schema (core/schema/tables.cpp), the one place that knows the widths, counted in
// characters as PostgreSQL's varchar counts them, so no text can be typed that the database
// would refuse or store over width. A longer text (pasted, or set by the program) is cut between
// whole characters, keeping what the box held before.

// The width of a text column (0: a text column without limit). A table or column the schema
// lacks, or one that holds no text, is a programming error and stops the program.
int columnWidth(const QString& table, const QString& column);

// A text box of the dialog kit (makeEdit) with the column's width; `swallow` drops
// ! " # $ % & ' , ? @ as typed, as name, search and note boxes do.
QLineEdit* columnEdit(QWidget* parent, const char* objectName, const QString& table, const QString& column, bool swallow = false);
// Binds an existing box (or an editable combo's text) to a column.
void bindColumn(QLineEdit* edit, const QString& table, const QString& column);
void bindColumn(QComboBox* combo, const QString& table, const QString& column);
// A plain-text note box: a paste or typing past the width is cut between whole characters.
void bindColumn(QTextEdit* edit, const QString& table, const QString& column);
