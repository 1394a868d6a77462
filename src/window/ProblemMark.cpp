/*
 * Keeps a red exclamation mark and two tooltips in step with the list of notices. Each posted
 * signal rebuilds the whole text from the current list, so nothing is appended to an earlier
 * result.
 */
#include "window/ProblemMark.h"

#include "controls/ControlSurface.h"
#include "controls/Controls.h"
#include "settings/ProblemNotices.h"

namespace
{
// A window colour number (0x00BBGGRR): red.
constexpr double MarkColor = 0x0000C0;
} // namespace

// The map name's own tip is copied before the first update overwrites it; every later text starts
// from that copy.
ProblemMark::ProblemMark(platform::ControlSurface& form, platform::Label& mapName,
                         ProblemNotices& notices)
    : mapName_(mapName), notices_(notices), ownTip_(mapName.toolTip()),
      mark_(std::make_unique<platform::Label>(form))
{
    mark_->setGeometry(60, 0, 180, 255);
    mark_->setAlignment(Qt::AlignLeft);
    mark_->setOpaque(false);
    mark_->setFontName(QStringLiteral("MS Sans Serif"));
    mark_->setFontSize(9.75);
    mark_->setBold(true);
    mark_->setForeColor(MarkColor);
    mark_->setText(QStringLiteral("!"));
    mark_->setVisible(false);
    connect(&notices_, &ProblemNotices::posted, this, &ProblemMark::update);
    // Notices already in the list gave their signal before this connection existed, so they are
    // picked up here.
    update();
}

// Defined here because the header only forward-declares the label that the unique_ptr deletes.
ProblemMark::~ProblemMark() = default;

QString ProblemMark::toolTip() const
{
    const QList<Notice>& all = notices_.notices();
    if (all.isEmpty())
        return ownTip_;
    QStringList lines;
    for (qsizetype i = 0; i < all.size() && i < ListedProblems; ++i)
        lines << QStringLiteral("%1: %2").arg(all[i].section, all[i].text);
    // With 11 notices, 8 are listed and this line says 3 more; with exactly 8 it is left out.
    if (all.size() > ListedProblems)
        lines << QStringLiteral("... and %1 more.").arg(all.size() - ListedProblems);
    lines << QStringLiteral("Coach > Coaching ... shows each beside its setting.");
    return ownTip_ + QStringLiteral("\n\n") + lines.join(u'\n');
}

void ProblemMark::update()
{
    const QString tip = toolTip();
    mapName_.setToolTip(tip);
    mark_->setToolTip(tip);
    mark_->setVisible(!notices_.notices().isEmpty());
}
