#pragma once
#include <QString>
#include <optional>

// The batch a quick add takes from a warehouse: of the goods' batches in stock there, the first
// to expire (the oldest row among equals); none when it holds none.
struct StockBatch {
    QString ph, mjph, yxq, scrq;
    double quantity = 0;
};
std::optional<StockBatch> firstBatchInStock(const QString& gSn, const QString& ckSn);
