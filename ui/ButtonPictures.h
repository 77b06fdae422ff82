#pragma once

#include <QIcon>

// The pictures of the slot buttons, drawn for each size, state and palette:
// outlines and the sigma take the palette's text colour, so that they read in
// light, dark and high-contrast themes, sharp at any scale.
namespace ButtonPictures {

QIcon folder(); // an open yellow folder with a green arrow
QIcon sigma();  // a capital sigma
QIcon disk();   // a floppy disk; disabled, a grey outline

} // namespace ButtonPictures
