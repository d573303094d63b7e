#pragma once
#include <QString>

#include "core/doc/docwindow.h"

class SourcePicker;
struct PartnerSide;
struct SourcePickerSetup;
struct SourceTaken;

// What the return windows (the purchase return to a supplier, the customer's return) share. The
// entry either returns a whole approved document, filled by the query that found it, or takes an
// approved return notice's open lines; either source keeps the head it filled through
// activations until the return is saved or the window closes. A member describes its kind, its
// partner side and its notice import; its tabs start from returnEntryTab and returnPendingTab.
class ReturnWindow : public DocWindow {
    Q_OBJECT
public:
    // The document the entry returns whole; empty for an ordinary return.
    QString wholeReturnSource() const { return m_wholeSource; }
    // The notice the entry was imported from; empty otherwise.
    QString noticeSource() const { return m_noticeSource; }
    // "导入退货通知单": an approved notice's open lines replace the entry's, its header fills the
    // return's; a whole return under way is given up.
    void importNotice();
    void applyNoticeImport(const SourceTaken& taken);

protected:
    // `costTemplate`: the print template follows the cost right, else the full one always prints.
    ReturnWindow(const DocKind& kind, const SourcePickerSetup& noticeImport, bool customer, bool costTemplate, QWidget* parent);

    // The tabs every return begins with: captions, the header's note and invoice columns, the
    // warehouse locked by the lines, the paid amount under the payable, no barcode panel,
    // settlement or freight; the pending tab's titles and menu.
    static EntryTabSetup returnEntryTab(const PartnerSide& side);
    static PendingTabSetup returnPendingTab(const PartnerSide& side);

    // A whole document or a notice filled the head: the activation keeps it.
    bool headFromSource() const { return !m_wholeSource.isEmpty() || !m_noticeSource.isEmpty(); }
    // The entry is an ordinary return again (saved, or given up).
    void forgetSources();
    // The whole return names its document; a notice imported earlier is given up.
    void returnWhole(const QString& source);

    // A whole return about to fill the entry under `shown` replaces the lines the station left
    // there, which the clerk may not see: asked first. False when they are to stay.
    bool mayReplaceEntry(const QString& shown);

    bool setPrinPara(const QString& djh, const QString& flag) override;
    // The last goods line deleted gives the whole return up: lines added later are an ordinary return.
    void entryDeleteLine(qint64 id) override;

    QString m_wholeSource;
    QString m_noticeSource;

private:
    const SourcePickerSetup& m_noticeSetup;
    const bool m_customer, m_costTemplate;
    SourcePicker* m_noticeImport = nullptr;
};
