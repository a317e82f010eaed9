/*
 * Holds night mode's single set of colours and derives from it what the rest of night mode needs:
 * the windows' QPalette and the list of colour pairs with the least contrast each must keep.
 * nightColours builds its table on the first call and hands back the same object after that.
 * contrastPairs and nightPalette take the colours as a parameter, so they work on any set given to
 * them. isDarkPalette judges any palette by its window colour alone.
 */
#include "nightmode/night_colours.h"

namespace quorvex::nightmode {

const NightColours& nightColours() {
    // A function-local static is built once, on the first call, and lives until the process ends,
    // so the returned reference stays valid. The values fill NightColours' fields in declaration
    // order. The comments beside them only name the fields, so a field added or moved in the
    // struct shifts every value after it.
    static const NightColours colours{
        /* paper */ QColor(0x14, 0x18, 0x1c),
        /* sheet */ QColor(0x1d, 0x22, 0x27),
        /* ink */ QColor(0xe4, 0xe8, 0xeb),
        /* inkSoft */ QColor(0xb6, 0xbf, 0xc7),
        /* stem */ QColor(0xf3, 0xf5, 0xf7),
        /* accent */ QColor(0x9c, 0xcc, 0xf2),
        /* accentSoft */ QColor(0x22, 0x30, 0x3c),
        /* accentLine */ QColor(0x40, 0x5a, 0x72),
        /* answer */ QColor(0x1e, 0x2b, 0x21),
        /* answerLine */ QColor(0x5f, 0x93, 0x5a),
        /* answerInk */ QColor(0xd2, 0xe8, 0xcf),
        /* wrongMark */ QColor(0xff, 0x8f, 0x85),
        /* rightMark */ QColor(0x8d, 0xd3, 0x90),
        /* control */ QColor(0x2a, 0x31, 0x38),
        /* searchHit */ QColor(0x4d, 0x41, 0x00),
        /* evenRow */ QColor(0x23, 0x29, 0x2f),
        /* totalRow */ QColor(0x27, 0x30, 0x39),
        /* pictureBacking */ QColor(0xe8, 0xeb, 0xee),
        /* window */ QColor(0x24, 0x29, 0x2e),
        /* windowText */ QColor(0xe4, 0xe8, 0xeb),
        /* base */ QColor(0x1b, 0x1f, 0x23),
        /* button */ QColor(0x2f, 0x36, 0x3d),
        /* highlight */ QColor(0x1f, 0x5c, 0x66),
        /* highlightedText */ QColor(0xff, 0xff, 0xff),
        /* disabledText */ QColor(0x8a, 0x94, 0x9d),
        /* frame */ QColor(0x0e, 0x3a, 0x3f),
        /* frameText */ QColor(0xff, 0xff, 0xff),
        /* statusText */ QColor(0xc3, 0xcb, 0xd2),
        /* roomSurface */ QColor(0x1a, 0x36, 0x4a),
    };
    return colours;
}

// Each row names a place where text or a mark is drawn, its two colours, and its threshold.
// Running text uses kBodyTextContrast (7). Coloured marks, disabled text and red captions use
// kMarkContrast (4.5). A colour pair left out of this list is not measured by anything that walks
// it.
QVector<ContrastPair> contrastPairs(const NightColours& c) {
    return {
        {"body text on the sheet", c.ink, c.sheet, kBodyTextContrast},
        {"secondary text on the sheet", c.inkSoft, c.sheet, kBodyTextContrast},
        {"question stem on the sheet", c.stem, c.sheet, kBodyTextContrast},
        {"type heading on its band", c.accent, c.accentSoft, kBodyTextContrast},
        {"answer and explanation", c.answerInk, c.answer, kBodyTextContrast},
        {"text in a list or on a page button", c.ink, c.control, kBodyTextContrast},
        {"button caption on a page button", c.inkSoft, c.control, kBodyTextContrast},
        {"search match", c.ink, c.searchHit, kBodyTextContrast},
        {"score sheet row", c.ink, c.evenRow, kBodyTextContrast},
        {"score sheet total", c.ink, c.totalRow, kBodyTextContrast},
        {"score sheet head", c.accent, c.accentSoft, kBodyTextContrast},
        {"red mark on the sheet", c.wrongMark, c.sheet, kMarkContrast},
        {"red mark in a score sheet row", c.wrongMark, c.evenRow, kMarkContrast},
        {"red verdict in the answer block", c.wrongMark, c.answer, kMarkContrast},
        {"green mark on the sheet", c.rightMark, c.sheet, kMarkContrast},
        {"green verdict in the answer block", c.rightMark, c.answer, kMarkContrast},
        {"blue mark and link on the sheet", c.accent, c.sheet, kMarkContrast},
        {"blue mark on the paper", c.accent, c.paper, kMarkContrast},
        {"window text", c.windowText, c.window, kBodyTextContrast},
        {"text in lists and fields", c.windowText, c.base, kBodyTextContrast},
        {"button text", c.windowText, c.button, kBodyTextContrast},
        {"selected item", c.highlightedText, c.highlight, kBodyTextContrast},
        {"title on the window frame", c.frameText, c.frame, kBodyTextContrast},
        {"status bar", c.statusText, c.base, kBodyTextContrast},
        {"disabled text", c.disabledText, c.window, kMarkContrast},
        {"exam room text", c.windowText, c.roomSurface, kBodyTextContrast},
        {"red caption on a button", c.wrongMark, c.button, kMarkContrast},
        {"exam room's red time", c.wrongMark, c.roomSurface, kMarkContrast},
        {"exam room's red time on its backing", c.wrongMark, c.control, kMarkContrast},
    };
}

QPalette nightPalette(const NightColours& c) {
    // The two-colour constructor derives every role from the button and window colours. The loop
    // below then overrides the roles it names, and the other roles keep what Qt derived.
    QPalette palette(c.button, c.window);
    // The same roles are set in all three groups, so a window keeps its colours when it loses
    // focus. Only Disabled swaps the text roles to disabledText and drops the highlight to the
    // button colour.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? c.disabledText : c.windowText;
        palette.setColor(group, QPalette::Window, c.window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, c.base);
        palette.setColor(group, QPalette::AlternateBase, c.evenRow);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, c.button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, c.wrongMark);
        palette.setColor(group, QPalette::Highlight, disabled ? c.button : c.highlight);
        palette.setColor(group, QPalette::HighlightedText, disabled ? c.disabledText : c.highlightedText);
        palette.setColor(group, QPalette::ToolTipBase, c.button);
        palette.setColor(group, QPalette::ToolTipText, c.windowText);
        palette.setColor(group, QPalette::PlaceholderText, c.disabledText);
        palette.setColor(group, QPalette::Link, c.accent);
        palette.setColor(group, QPalette::LinkVisited, c.accent);
        // The bevel roles are shades of the night surfaces rather than Qt's defaults. lighter(135)
        // raises the brightness to 135%, and darker(115) divides it by 1.15.
        palette.setColor(group, QPalette::Light, c.button.lighter(135));
        palette.setColor(group, QPalette::Midlight, c.button.lighter(115));
        palette.setColor(group, QPalette::Mid, c.window.darker(115));
        palette.setColor(group, QPalette::Dark, c.base.darker(130));
        palette.setColor(group, QPalette::Shadow, QColor(Qt::black));
    }
    return palette;
}

bool isDarkPalette(const QPalette& palette) {
    // QColor::lightness runs 0..255 and is (max + min) / 2 of the channels, so 128 splits it in
    // half. Night mode's window (0x24, 0x29, 0x2e) gives (46 + 36) / 2 = 41, which is dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

}  // namespace quorvex::nightmode
