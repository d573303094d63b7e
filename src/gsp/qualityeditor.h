#pragma once
#include "core/doc/batcheditor.h"

struct QualityRules;

// The line editor of a quality register: the kind gives its name, caption, size and boxes (its
// own boxes in the order of the rules' own columns); the rules test the line and keep it in the
// register's lines or the operator's basket.
BatchEditorKind qualityEditorKind(const QualityRules& rules, BatchEditorKind kind);
