#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class QMessageBox;

namespace ui {

enum class Icon { None, Question, Information, Warning, Error };
// SaveDiscardCancel: 保存 (answered Yes), 不保存 (No), 取消 (Cancel, also the default and Esc).
enum class Buttons { Ok, YesNo, OkCancel, SaveDiscardCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct MessageBox {
    QString caption;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    QWidget* parent = nullptr; // the window the box stands over
    // A question whose Yes (OK) destroys data: No (Cancel) is the default button, so that an
    // Enter pressed out of habit leaves the data alone.
    bool destructive = false;
};

// The answer Enter gives: the default button's.
Answer defaultAnswer(const MessageBox& box);

// The window of the operation now running: its message boxes stand over it. Set for the
// duration of one handler (ui::guarded with an owner); nested operations stack.
class OperationOwner {
public:
    explicit OperationOwner(QWidget* owner);
    ~OperationOwner();
    OperationOwner(const OperationOwner&) = delete;
    OperationOwner& operator=(const OperationOwner&) = delete;

    // The visible window a box should stand over: the running operation's window (or, when that
    // was just closed, the window it belongs to), else the active or main window.
    static QWidget* boxParent();

private:
    QPointer<QWidget> previous_;
};

// Every message box of the program goes through here, so that tests can answer them.
class Messages {
public:
    virtual ~Messages() = default;
    virtual Answer show(const MessageBox& box) = 0;
    // A line in the main window's status bar, in place of a box.
    virtual void status(const QString& text) = 0;
    // True the first time a kind of notice is asked for from this sink, so once per run.
    bool firstTime(const QString& kind) {
        if (seen_.contains(kind))
            return false;
        seen_.insert(kind);
        return true;
    }

    static Messages& current();
    // Installs a replacement (tests); nullptr returns to the real boxes.
    static void install(Messages* messages);

private:
    QSet<QString> seen_;
};

// Real QMessageBox boxes.
class AppMessages : public Messages {
public:
    Answer show(const MessageBox& box) override;
    void status(const QString& text) override;
    // The box as it is shown, not yet run; answerOf reads what was pressed in it.
    static std::unique_ptr<QMessageBox> build(const MessageBox& box);
    static Answer answerOf(const QMessageBox& shown);
};

// Records each box and answers its questions from a queue. A question with no queued answer is
// recorded as unexpected and answered No (Cancel for OK/Cancel and 保存/不保存/取消). pressEnter
// queues the answer of the box's default button, whatever box it turns out to be.
class ScriptedMessages : public Messages {
public:
    Answer show(const MessageBox& box) override;
    void status(const QString& text) override { statuses_.append(text); }
    const QStringList& statuses() const { return statuses_; }
    void answer(Answer a) { answers_.append(a); }
    void pressEnter() { answers_.append(std::nullopt); }
    const QList<MessageBox>& shown() const { return shown_; }
    QStringList texts() const;
    QString lastText() const { return shown_.isEmpty() ? QString() : shown_.last().text; }
    int unexpected() const { return unexpected_; }
    int pendingAnswers() const { return answers_.size(); }
    void clear() { shown_.clear(); }

private:
    QList<MessageBox> shown_;
    QList<std::optional<Answer>> answers_;
    QStringList statuses_;
    int unexpected_ = 0;
};

// The application's title, the caption of plain boxes and of the general error box.
QString appTitle();

Answer message(const QString& caption, const QString& text, Icon icon, Buttons buttons = Buttons::Ok);
// A Yes/No question; true for Yes.
bool ask(const QString& caption, const QString& text, Icon icon = Icon::Question);
// A question before data is destroyed (deleted, emptied, overwritten): Yes/No or OK/Cancel with
// No (Cancel) as the default button. True for Yes (OK).
bool askDestructive(const QString& caption, const QString& text, Icon icon = Icon::Question,
                    Buttons buttons = Buttons::YesNo);
// "提示" with the question icon and OK: notices, successes and permission refusals.
void notice(const QString& text);
// A plain box captioned with the application title, no icon.
void plain(const QString& text);
// "警告" with the warning icon.
void warning(const QString& text);
// How a box looks: its caption and icon.
struct BoxLook {
    QString caption;
    Icon icon;
};
// A form refusing what was typed: the box, then the focus on the field to put right. Returns
// false, so that a check can end with `return refuse(...)`.
bool refuse(const BoxLook& look, const QString& text, QWidget* field);

// A notice that comes with every sale: a box ("提示") the first time in a run, so the operator
// learns it, then only a line in the main window's status bar, so it never stops the counter.
void repeatedNotice(const QString& kind, const QString& text);

} // namespace ui
