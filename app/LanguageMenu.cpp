/*
 * Builds a tray submenu of language choices, one checkable action per entry of
 * LanguageMenu::kChoices, and writes a picked choice to the user settings file. The choice read
 * from settings at construction is kept in saved_. choose compares each pick against saved_ and
 * writes the new name. On success it tells the user in a dialog that the change comes at the next
 * start; on a failed write it puts the checks back on saved_ and warns.
 */
#include "app/LanguageMenu.h"

#include "files/UserSettings.h"
#include "widgets/QMessageDlg.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <cstdio>

namespace {

// The menu's texts, in the order of LanguageMenu::kChoices. "English" is
// the same in every language, as language menus name each language in itself.
const char* const kChoiceTexts[] = {
    QT_TRANSLATE_NOOP("LanguageMenu", "跟随系统"),
    QT_TRANSLATE_NOOP("LanguageMenu", "中文"),
    QT_TRANSLATE_NOOP("LanguageMenu", "English"),
};
// The constructor indexes these texts with the same k as kChoices, so a count mismatch fails the
// build instead of reading past the array.
static_assert(std::size(kChoiceTexts) == std::size(LanguageMenu::kChoices));


texts::LanguageChoice savedChoice()
{
    return texts::choiceOfName(files::readUserSetting(texts::kLanguageSetting).value_or(""));
}

}  // namespace

LanguageMenu::LanguageMenu(QWidget* window, QMenu* trayMenu, QAction* before)
    : QObject(window), window_(window), saved_(savedChoice())
{
    menu_ = new QMenu(tr("语言"), window);
    // A QActionGroup is exclusive by default, so checking one choice unchecks the others.
    choices_ = new QActionGroup(menu_);
    for (size_t k = 0; k < std::size(kChoices); ++k) {
        QAction* action = menu_->addAction(tr(kChoiceTexts[k]));
        action->setCheckable(true);
        action->setChecked(kChoices[k] == saved_);
        choices_->addAction(action);
        const texts::LanguageChoice choice = kChoices[k];
        // choice is captured by value, so each action stays bound to its own entry after the loop
        // moves on.
        connect(action, &QAction::triggered, this, [this, choice] { choose(choice); });
    }
    trayMenu->insertMenu(before, menu_);
}

QList<QAction*> LanguageMenu::choiceActions() const
{
    return choices_->actions();
}

void LanguageMenu::choose(texts::LanguageChoice choice)
{
    // Picking the choice already stored does nothing: no write and no dialog.
    if (choice == saved_)
        return;
    QMessageDlg dialog(window_);
    dialog.resize(300, 200);
    if (files::writeUserSetting(texts::kLanguageSetting, texts::choiceName(choice))) {
        // saved_ moves only after a successful write, so a later failure can restore the checks to
        // the last stored choice.
        saved_ = choice;
        dialog.setMessage(QString::fromLatin1(kSuccessIcon), tr("界面语言将在程序下次启动时切换。"), 0);
    } else {
        // The menu shows what is kept, not what was asked for.
        const QList<QAction*> actions = choices_->actions();
        for (int k = 0; k < actions.size(); ++k)
            actions[k]->setChecked(kChoices[k] == saved_);
        std::fprintf(stderr, "quillfence: the language could not be saved in the settings file\n");
        dialog.setMessage(QString::fromLatin1(kWarningIcon), tr("无法保存语言设置：设置文件无法写入。"), 0);
    }
    dialog.exec();
}
