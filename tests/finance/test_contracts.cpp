/*
 * Exercises the contract screens and saveContract against a test database, with attachments sent
 * over FTP or copied into local folders. The first test talks to a real FTP server process, the
 * second stores no server settings, and the third swaps in a recording client and drives the
 * dialogs by hand. Saving writes a row in jxc_htgl and moves the file, and the viewer then finds
 * the file again from that row. The fixture replaces global hooks for the FTP client, the shell
 * opener and the dialog runner, so each test depends on TearDown to put them back.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QUuid>
#include <csignal>

#include "core/db/dcomm.h"
#include "core/doc/partnerlookup.h"
#include "core/ui/htgl.h"
#include "finance/financeui.h"
#include "finance/htglform.h"
#include "finance/htglrules.h"
#include "platform/grid.h"
#include "platform/shellopen.h"
#include "sales/htgl_chakan.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

// A throwaway FTP server on a free port of 127.0.0.1, user "user" / "secret", stopped by its pid.
class FtpServer {
public:
    // Returns even when the server never came up, so a test has to assert ready() before relying
    // on it.
    FtpServer()
    {
        // Uploads are expected not to create a missing folder, so the one used by the good cases
        // must exist beforehand.
        QDir(root.path()).mkpath(QStringLiteral("contracts"));
        QTcpServer probe;
        // Port 0 lets the system pick a free port. The probe is closed before the server starts,
        // since both cannot listen on the same port.
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        QProcess p;
        p.setProgram(QStringLiteral("/usr/bin/python3"));
        // The -w switch gives the user write permission, without which uploads would be refused;
        // -d makes the temporary directory the login folder.
        p.setArguments({"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", QString::number(port), "-w", "-d", root.path(), "-u", "user", "-P", "secret"});
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        // A detached process outlives this QProcess object, so the pid is the only handle left for
        // stopping it.
        p.startDetached(&pid);
        // The start returns before the server listens, so the port is polled, up to 100 tries with
        // a pause of 100 ms after each failed one.
        for (int i = 0; i < 100 && !ready(); ++i)
            QThread::msleep(100);
    }
    ~FtpServer() { stop(); }
    bool ready() const
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        return s.waitForConnected(200);
    }
    // Can be called twice: the pid is zeroed after the first stop, so the destructor sends no
    // second signal once a test has stopped the server itself.
    void stop()
    {
        if (pid > 0) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
            // The signal only asks the process to end. Waiting until the port no longer accepts
            // connections makes sure the next save meets a server that is down.
            for (int i = 0; i < 50 && ready(); ++i)
                QThread::msleep(100);
            pid = 0;
        }
    }
    // The marker text keeps a file that is absent apart from one that is there but empty.
    QByteArray file(const QString& relative) const
    {
        QFile f(QDir(root.path()).filePath(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The destructor's body stops the server before members are destroyed, so the directory is
    // removed only after the stop.
    QTemporaryDir root;
    quint16 port = 0;
    qint64 pid = 0;
};

// Records the calls instead of connecting; fails when told to.
class FakeFtp : public FtpClient {
public:
    // One entry per call in order, failed calls included: "put folder localname remote" or "get
    // folder remote".
    QStringList calls;
    // Returned as the error text of both operations; empty means success.
    QString failWith;
    QByteArray served = "from the server";
    QString upload(const FtpSettings& s, const QString& local, const QString& remote) override
    {
        calls << QStringLiteral("put %1 %2 %3").arg(s.folder, QFileInfo(local).fileName(), remote);
        return failWith;
    }
    QString download(const FtpSettings& s, const QString& remote, const QString& local) override
    {
        calls << QStringLiteral("get %1 %2").arg(s.folder, remote);
        // A failing download leaves before the local file is opened, so an existing copy stays as
        // it was.
        if (!failWith.isEmpty())
            return failWith;
        QFile f(local);
        if (!f.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write");
        f.write(served);
        return {};
    }
};

class ContractTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // Eight characters of a fresh UUID prefix each attachment name, so files left in the
        // contract folders by other runs cannot be mistaken for this test's.
        tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
        opened.clear();
        // Opening a file is recorded and reported as successful, and no outside program starts.
        ShellOpen::setHandler([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
    }
    void TearDown() override
    {
        // A FakeFtp lives in the test body and is already destroyed here, so the pointer to it
        // must not stay installed.
        setFtpClient(nullptr);
        ShellOpen::setHandler({});
        // A test's replacement captures its locals by reference and would dangle after the test,
        // so the plain modal run is put back.
        runFinanceDialog = [](QDialog& d) { d.exec(); };
        for (const QString& f : made)
            QFile::remove(f);
        AdminDbTest::TearDown();
    }
    // A file to attach, with its bytes; its name carries Chinese and a blank.
    QString attachment(const QString& name, const QByteArray& bytes)
    {
        const QString path = local.filePath(tag + name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The targets in both kinds' folders are noted up front, whichever kind is saved later.
        // Removing one that was never made does no harm.
        made << QDir(contractFolder("ghs")).filePath(tag + name) << QDir(contractFolder("kh")).filePath(tag + name);
        return path;
    }
    // Leaves exactly one settings row. The port is text so that values such as "21a" can be stored
    // past the dialog's own check.
    void setServer(const QString& port, const QString& password = "secret", const QString& folder = "contracts")
    {
        execSql("delete from jxc_ftpcs");
        execSql("insert into jxc_ftpcs (ftp_ip, ftp_user, ftp_pwd, ftp_port, ftp_folder) values ('127.0.0.1', 'user', ?, ?, ?)",
                {password, port, folder});
    }
    ContractOutcome save(const QString& name, const QString& path, const QString& type = "ghs")
    {
        // The empty first field asks for a new contract; a modification passes the existing number
        // there.
        return saveContract({{}, type, "100001", "2025-03-01", name, "1001", "内容", path, true});
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QString tag;
    QTemporaryDir local;
    QStringList made, opened;
};

TEST_F(ContractTest, UploadsAndDownloadsThroughARealServer)
{
    FtpServer server;
    ASSERT_TRUE(server.ready());
    const QString port = QString::number(server.port);
    const QString name = QStringLiteral("购销 合同.txt");
    const QString file = attachment(name, "first bytes");

    struct Case {
        const char* what;
        QString port, password, folder;
        bool uploaded;
    };
    // Only the first and last cases reach the server, one leaving the file in contracts and the
    // other in the login folder, which is what the two file checks after the loop look for.
    const QList<Case> cases{
        {"into the folder", port, "secret", "contracts", true},
        {"a wrong password", port, "wrong", "contracts", false},
        {"a folder the server lacks is not made", port, "secret", "nofolder", false},
        {"a port that is no number", "21a", "secret", "contracts", false},
        {"a port out of range", "70000", "secret", "contracts", false},
        {"the login folder", port, "secret", "", true},
    };
    int rows = 0;
    for (const Case& c : cases) {
        setServer(c.port, c.password, c.folder);
        const ContractOutcome o = save(QStringLiteral("合同%1").arg(rows), file);
        ++rows;
        EXPECT_TRUE(o.ok) << c.what;
        // A failed upload is not a failed save: ok stays true and uploadFailed carries the
        // difference.
        EXPECT_EQ(o.uploadFailed, !c.uploaded) << c.what;
        EXPECT_EQ(o.message, c.uploaded ? QString() : kFtpFailed) << c.what;
        // The row is saved either way and names the server.
        EXPECT_EQ(getSqlValue("select ht_path || '|' || ht_fjname from jxc_htgl where ht_sn=?", {o.htSn}), kFtpPathMarker + "|" + tag + name)
            << c.what;
    }
    EXPECT_EQ(getSqlValue("select count(*) from jxc_htgl").toInt(), rows);
    EXPECT_EQ(server.file("contracts/" + tag + name), QByteArray("first bytes"));
    EXPECT_EQ(server.file(tag + name), QByteArray("first bytes"));
    EXPECT_FALSE(QDir(server.root.path()).exists("nofolder"));

    // A second upload of that name replaces the server's file.
    setServer(port);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("second, longer bytes");
    // Closing flushes the bytes to disk before the save reads the same path.
    f.close();
    const ContractOutcome again = save("再次", file);
    ASSERT_TRUE(again.ok && !again.uploadFailed);
    EXPECT_EQ(server.file("contracts/" + tag + name), QByteArray("second, longer bytes"));

    // The viewer fetches into the contract folder, replacing the copy there.
    QFile stale(QDir(contractFolder("ghs")).filePath(tag + name));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // These 39 bytes exceed the 20 on the server, so a download that overwrote without truncating
    // would leave a tail and fail the comparison.
    stale.write("stale copy that is longer than the file");
    stale.close();
    TF_Htgl_Chakan viewer;
    viewer.showContract(again.htSn);
    EXPECT_EQ(viewer.lName->text(), QStringLiteral("再次"));
    EXPECT_TRUE(viewer.openAttachment());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(bytesOf(opened.last()), QByteArray("second, longer bytes"));

    // A stopped server: told, the row kept, and the old copy still opened.
    server.stop();
    const ContractOutcome down = save("停机", file);
    EXPECT_TRUE(down.ok && down.uploadFailed);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_htgl where ht_sn=?", {down.htSn}).toInt(), 1);
    // The result is false because the fetch failed, yet the list of opened files grows from one to
    // two: the copy from the earlier download is opened.
    EXPECT_FALSE(viewer.openAttachment());
    EXPECT_EQ(prompt->last()->text, kFtpFailed);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(bytesOf(opened.last()), QByteArray("second, longer bytes"));
}

TEST_F(ContractTest, LocalAttachmentsAndRefusals)
{
    const QString file = attachment(QStringLiteral("协议.pdf"), "pdf");
    // No server: the copy lies in the folder of its kind, the row names that folder.
    const ContractOutcome ghs = save("供货合同", file);
    ASSERT_TRUE(ghs.ok) << ghs.message.toStdString();
    // Numbers are expected to run from 100001 in an empty table, so these saves must keep their
    // order.
    EXPECT_EQ(ghs.htSn, QStringLiteral("100001"));
    EXPECT_EQ(bytesOf(QDir(contractFolder("ghs")).filePath(tag + "协议.pdf")), QByteArray("pdf"));
    EXPECT_EQ(getSqlValue("select ht_path from jxc_htgl where ht_sn=?", {ghs.htSn}), contractFolder("ghs"));
    // The name lookup is separate for each kind: the file is known for ghs but not yet for kh,
    // whose contract is saved just below.
    EXPECT_TRUE(contractFileNamed("ghs", tag + "协议.pdf"));
    EXPECT_FALSE(contractFileNamed("kh", tag + "协议.pdf"));
    const ContractOutcome kh = save("客户合同", file, "kh");
    ASSERT_TRUE(kh.ok);
    EXPECT_EQ(kh.htSn, QStringLiteral("100002"));
    EXPECT_EQ(bytesOf(QDir(contractFolder("kh")).filePath(tag + "协议.pdf")), QByteArray("pdf"));

    // The viewer opens the local file; a contract without attachment opens nothing.
    TF_Htgl_Chakan viewer;
    viewer.showContract(ghs.htSn);
    EXPECT_EQ(viewer.lPartner->text(), QStringLiteral("普通供货商"));
    EXPECT_TRUE(viewer.openAttachment());
    EXPECT_EQ(opened, QStringList{QDir(contractFolder("ghs")).filePath(tag + "协议.pdf")});
    const ContractOutcome bare = save("无附件", {});
    viewer.showContract(bare.htSn);
    EXPECT_FALSE(viewer.openAttachment());
    EXPECT_EQ(opened.size(), 1);
    // An unknown number must clear the fields left from the contract shown before.
    viewer.showContract("999999");
    EXPECT_EQ(viewer.lName->text(), QString());

    // Refusals and a copy that cannot be made write nothing.
    const int before = getSqlValue("select count(*) from jxc_htgl").toInt();
    // Each input lacks one thing only: the partner, a name that is more than blanks, or the
    // handler. The message therefore shows which check refused it.
    for (const auto& [c, message] : std::initializer_list<std::pair<ContractInput, QString>>{
             {{{}, "ghs", "", "2025-03-01", "名", "1001", {}, {}, true}, "必须选择合同单位！"},
             {{{}, "ghs", "100001", "2025-03-01", "  ", "1001", {}, {}, true}, "合同名称必须填写！"},
             {{{}, "ghs", "100001", "2025-03-01", "名", "", {}, {}, true}, "请选择经办人！"}}) {
        EXPECT_EQ(saveContract(c).message, message);
    }
    const ContractOutcome gone = save("文件不在", local.filePath(tag + "没有.pdf"));
    EXPECT_FALSE(gone.ok);
    // Only the start of the message is compared, as the rest may vary.
    EXPECT_TRUE(gone.message.startsWith(QStringLiteral("合同附件复制失败"))) << gone.message.toStdString();
    EXPECT_EQ(getSqlValue("select count(*) from jxc_htgl").toInt(), before);

    // Modify without a new file keeps the attachment.
    ASSERT_TRUE(saveContract({ghs.htSn, "ghs", "100001", "2025-04-01", "改名", "1001", "新", {}, true}).ok);
    EXPECT_EQ(getSqlValue("select ht_name || ht_rq || ht_fjname from jxc_htgl where ht_sn=?", {ghs.htSn}), "改名2025-04-01" + tag + "协议.pdf");
}

TEST_F(ContractTest, DialogsWithAFakeServer)
{
    FakeFtp fake;
    setFtpClient(&fake);
    TF_Htgl_Ftp ftp;
    ftp.FormActivate();
    EXPECT_EQ(ftp.tPort->text(), QStringLiteral("21"));
    struct Case {
        QString ip, user, pwd, port, message;
    };
    // Each row breaks one field, and the last two cover a port that is not a number and one below
    // the range.
    for (const Case& c : QList<Case>{{"", "u", "p", "21", "IP地址必须填写！"},
                                      {"10.0.0.1", " ", "p", "21", "用户名必须填写！"},
                                      {"10.0.0.1", "u", "", "21", "密码、端口号必须填写！"},
                                      {"10.0.0.1", "u", "p", "21a", "端口号必须是1到65535之间的数字！"},
                                      {"10.0.0.1", "u", "p", "0", "端口号必须是1到65535之间的数字！"}}) {
        ftp.tIp->setText(c.ip);
        ftp.tUser->setText(c.user);
        ftp.tPwd->setText(c.pwd);
        ftp.tPort->setText(c.port);
        EXPECT_FALSE(ftp.btnOKClick());
        EXPECT_EQ(prompt->last()->text, c.message);
    }
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ftpcs").toInt(), 0);
    // A password of blanks passes the check and is stored trimmed.
    ftp.tIp->setText(" 10.0.0.1 ");
    ftp.tUser->setText("u");
    ftp.tPwd->setText("  ");
    ftp.tPort->setText("2121");
    ftp.tFolder->setText("合同");
    EXPECT_TRUE(ftp.btnOKClick());
    // The two adjacent bars are the password, trimmed from two blanks to nothing; the blanks
    // around the server's address are gone too.
    EXPECT_EQ(getSqlValue("select ftp_ip || '|' || ftp_pwd || '|' || ftp_port || '|' || ftp_folder from jxc_ftpcs"), "10.0.0.1||2121|合同");

    // The list adds a contract through its dialog; the upload fails, the row stays.
    const QString file = attachment(QStringLiteral("合同 A.doc"), "doc");
    fake.failWith = "refused";
    TF_Htgl list;
    list.show();
    // Stands in for exec(), which would block waiting for a user. The cast holds only while the
    // dialog passed here is the contract entry form.
    runFinanceDialog = [&](QDialog& d) {
        auto& s = static_cast<TF_Htgl_Sele&>(d);
        // A child of a hidden window never counts as visible, so the form is shown before the
        // panel is checked.
        s.show();
        s.btnPartner->click();
        ASSERT_TRUE(s.panelPartner->isVisible());
        s.panelPartner->grid->view()->selectRow(0);
        s.panelPartner->onChoose();
        EXPECT_EQ(s.tPartner->text(), QStringLiteral("普通供货商"));
        s.tName->setText("年度合同");
        s.tPath->setText(file);
        shot(s, "htgl_sele");
        EXPECT_TRUE(s.btnOKClick());
    };
    list.tDate1->setDate(QDate(2000, 1, 1));
    list.btnAddClick();
    EXPECT_EQ(prompt->last()->text, kFtpFailed);
    // Exactly one upload is expected, into the folder saved through the settings dialog above,
    // with the remote name equal to the local one.
    EXPECT_EQ(fake.calls, QStringList{"put 合同 " + tag + "合同 A.doc " + tag + "合同 A.doc"});
    ASSERT_EQ(list.Q_GCXshh.rowCount(), 1);
    shot(list, "htgl_list");

    // The viewer from the list fetches and opens the copy.
    fake.failWith.clear();
    showContractViewer = [&](const QString& sn, QWidget*) {
        TF_Htgl_Chakan v;
        v.showContract(sn);
        shot(v, "htgl_chakan");
        EXPECT_TRUE(v.openAttachment());
    };
    list.btnViewClick();
    EXPECT_EQ(fake.calls.last(), "get 合同 " + tag + "合同 A.doc");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(bytesOf(opened.last()), QByteArray("from the server"));
    // The replacement holds references to this test's locals, so the real viewer function is
    // restored.
    showContractViewer = showHtglChakan;

    // Deleted: the row goes, the server's file and the document stay.
    execSql("update jxc_htgl set gl_djh='CJ1'");
    // The contract names a document at this point, and that must not stop the deletion.
    list.btnDeleClick();
    EXPECT_EQ(list.Q_GCXshh.rowCount(), 0);
}

}  // namespace
