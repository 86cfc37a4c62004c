#pragma once

// The Maximize toggle that the Photos, Styles and Gallery tabs share: the side
// panel either sits at the right edge, 200 pixels wide, with 49 x 49 thumbnails,
// or fills the main window with thumbnails of the stored "ThumbsSize". The one
// state lives in the Tag of BTMAX1, BTMAX2 and BTMAX3, always set together, so
// the panel can be maximized from one tab and restored from another. The main
// window implements it (SidePanelLayout.cpp) as its sidePanelMaximized() and
// toggleSidePanelMaximized().
namespace SidePanelLayout {

inline constexpr int NormalWidth = 200;
inline constexpr int NormalThumbnailSize = 49;

} // namespace SidePanelLayout
