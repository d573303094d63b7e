#pragma once

// The figures of a line: price p without tax, quantity q, discount rate d, tax rate t in
// percent, price with tax pt, total z. Each method is what the editor does when that field is
// changed by the operator; nothing is rounded.
struct LineCalc {
    double p = 0, q = 1, d = 1, t = 0, pt = 0, z = 0;

    void quantityChanged() { z = d * pt * q; }
    void taxChanged()
    {
        pt = (1 + t / 100) * p;
        z = d * pt * q;
    }
    void priceChanged() { taxChanged(); }
    void taxPriceTyped()
    {
        p = t > 0 ? pt / (1 + t / 100) : pt;
        z = d * pt * q;
    }
    void discountTyped() { z = d * pt * q; }
    // With discounts on the discount absorbs the total; otherwise the price does and tax is 0.
    void totalTyped(bool discounts)
    {
        if (discounts) {
            if (q != 0 && pt != 0)
                d = z / (pt * q);
        } else {
            if (q != 0)
                p = z / q;
            t = 0;
            pt = p;
        }
    }
    // A price taken over from elsewhere (another unit, an earlier receipt, a quote).
    void priceTaken(double price)
    {
        p = price;
        taxChanged();
    }
    double amount() const { return q * p * d; }
    double taxAmount() const { return (pt - p) * q * d; }
};
