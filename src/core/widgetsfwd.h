#pragma once

// The widgets a window's header holds pointers to, declared once for every window header.
class CurrencyEdit;
class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
