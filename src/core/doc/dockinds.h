#pragma once
#include "core/doc/dockind.h"

// The document kinds whose postings live in core, each described once beside its posting:
// purchase receipts and returns, sales and customer returns, warehouse transfers, stocktakes, losses and overflows.

const DocKind& cgjhKind();
const DocKind& cgthKind();
const DocKind& spxsKind();
const DocKind& xsthKind();
const DocKind& transferKind();
const DocKind& stocktakeKind();
// Loss (BS) and overflow (BY): one window, two kinds.
const DocKind& lossKind();
const DocKind& overflowKind();
