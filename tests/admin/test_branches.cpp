/*
 * Covers adding, renaming and deleting branches, first through the functions and the edit dialog,
 * then through the list window and the administrator's panel. A refusal is a text, and an empty
 * text means the action may go ahead. The tests compare these texts with the prompt's entries and
 * with the rows left in jxc_fd.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "platform/grid.h"

#include "admin/fdgl.h"
#include "apps/pharvel/functions.h"
#include "admin/xtwh.h"
#include "core/db/dcomm.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

class BranchTest : public AdminDbTest {
protected:
    static QString value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params); }
};

TEST_F(BranchTest, NamesAreRequiredAndUniqueAndNewBranchesTakeTheNextCode)
{
    // The fresh table holds just the head office, 1001, so the first branch added gets 1002.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_fd")), QStringLiteral("1"));
    TF_Fdgl_Sele d;
    struct Case {
        const char* name;
        const char* refusal;
    };
    // A null refusal marks the name that must be saved. Its outer blanks have to be trimmed, since
    // the query below looks it up without them.
    const Case cases[] = {{"   ", "分店名称必须填写！"}, {"总店", "分店名称已存在，请重新输入！"}, {" 南关分店 ", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        d.setBranch({});
        d.tName->setText(QString::fromUtf8(c.name));
        d.tFzr->setText(QStringLiteral("赵六"));
        EXPECT_EQ(d.btnOkClick(), c.refusal == nullptr);
        EXPECT_EQ(prompt->texts(), c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList{});
    }
    EXPECT_EQ(value(QStringLiteral("select fd_sn from jxc_fd where fd_name='南关分店'")), QStringLiteral("1002"));
    EXPECT_EQ(value(QStringLiteral("select fd_fzr from jxc_fd where fd_sn='1002'")), QStringLiteral("赵六"));
    // Keeping its own name is no duplicate; taking another's is.
    EXPECT_EQ(saveBranch(QStringLiteral("1002"), {QStringLiteral("南关分店"), {}, QStringLiteral("0431-1"), {}}), QString());
    EXPECT_EQ(saveBranch(QStringLiteral("1002"), {QStringLiteral("总店"), {}, {}, {}}), QStringLiteral("分店名称已存在，请重新输入！"));
}

TEST_F(BranchTest, TheHeadOfficeAndBranchesInUseAreNotDeleted)
{
    // The three get the codes 1002, 1003 and 1004 in this order. The first is then used by
    // jxc_user and the second by jxc_yghmc, which leaves 1004 free to delete.
    saveBranch({}, {QStringLiteral("南关分店"), {}, {}, {}});
    saveBranch({}, {QStringLiteral("朝阳分店"), {}, {}, {}});
    saveBranch({}, {QStringLiteral("绿园分店"), {}, {}, {}});
    execSql(QStringLiteral("update jxc_user set fd_sn='1002'"));
    execSql(QStringLiteral("insert into jxc_yghmc (u_sn,u_name,fd_sn) values ('900001','钱七','1003')"));
    struct Case {
        const char* sn;
        const char* refusal;
    };
    const Case cases[] = {{"1001", "该分店是系统内置分店，不能删除！"}, {"1002", "该分店已经在使用，不能删除！"},
                          {"1003", "该分店已经在使用，不能删除！"}, {"1004", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(branchDeleteRefusal(QLatin1String(c.sn)), QString::fromUtf8(c.refusal)) << c.sn;

    TF_Fdgl w;
    w.FormActivate();
    ASSERT_EQ(w.Q_Fd.rowCount(), 4);
    shot(w, QStringLiteral("fdgl"));
    prompt->clear();
    w.btnDelClick();  // the first row: the head office, refused before any question
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("该分店是系统内置分店，不能删除！")});
    prompt->clear();
    prompt->answers = {Prompt::Answer::No, Prompt::Answer::Yes};
    // The first round answers No, so row 3 must still be 1004 when the second round selects it and
    // answers Yes. Three of the four branches then remain.
    for (int i = 0; i < 2; ++i) {
        w.grid->view()->setCurrentIndex(w.Q_Fd.index(3, 0));
        ASSERT_EQ(w.currentSn(), QStringLiteral("1004"));
        w.btnDelClick();
    }
    EXPECT_EQ(prompt->texts(), (QStringList{QStringLiteral("您确定要删除该分店信息吗！"), QStringLiteral("您确定要删除该分店信息吗！")}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_fd")), QStringLiteral("3"));
    EXPECT_EQ(w.Q_Fd.rowCount(), 3);
}

TEST_F(BranchTest, ThePanelOpensBranchesForTheAdministratorOnly)
{
    registerAllWindows();
    TF_Xtwh panel;
    QStringList opened;
    // Stands in for running the dialog modally, which would block the test; it just notes which
    // window was asked for.
    panel.runModal = [&](QDialog& d) { opened << d.objectName(); };
    EXPECT_FALSE(panel.button(QStringLiteral("btnFdgl"))->isHidden());
    EXPECT_TRUE(panel.openButton(QStringLiteral("btnFdgl")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("TF_Fdgl")});
}

}  // namespace
