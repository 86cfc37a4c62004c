#pragma once

// The head the hairstyle library is drawn for. Units are screen pixels of a
// hairstyle placed at its natural size, x = 0 in the middle of the face and
// y = 0 at the top of the skull. The library's generator cuts the face opening
// along this curve and the styles creator draws its mould with it, so a
// hairstyle made from a photo lands on a head as the library's do.
namespace HeadProportions {

// Half the width of the face opening at height y: forehead, cheeks, jaw, neck,
// then the chest between long hair lying on the shoulders.
double FaceHalfWidth(double y);

} // namespace HeadProportions
