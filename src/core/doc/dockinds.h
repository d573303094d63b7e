#pragma once
#include "core/doc/dockind.h"

// The document kinds whose postings live in core, each described once beside its posting:
// purchase receipts and returns, sales and customer returns, warehouse transfers and stocktakes.

const DocKind& cgjhKind();
const DocKind& cgthKind();
const DocKind& spxsKind();
const DocKind& xsthKind();
const DocKind& transferKind();
const DocKind& stocktakeKind();
