// Textured geometry made fit for SDL 2.26's software renderer before it is drawn. That renderer
// finds each pixel's texel from a corner's texel coordinate times the triangle's doubled area (in
// its fixed-point units, four to a square pixel) in 32-bit integers. A triangle that is large on
// the screen over a wide texture (a long track showing a song's waveform) overflows that product,
// and its pixels show texels far from their own: other columns, the neighbouring row, or memory
// past the texture. A batch holding such a triangle is clipped to what is visible and cut along a
// grid into squares small enough for the product to stay in range; colours and texture
// coordinates are interpolated along the cuts, so the same picture is drawn.
//
//   FitSoftwareTexelRange(vertices, indices, texture, clipRect);   // then SDL_RenderGeometry
#pragma once

#include <vector>

#include <SDL.h>

namespace engine {

// Rewrites the triangles (`indices` into `vertices`) as described above when one of them needs it
// with `texture`; true when it did. Untextured geometry, and geometry whose indices name missing
// vertices (which SDL refuses whole), are left as they are.
bool FitSoftwareTexelRange(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, SDL_Texture* texture,
                           const SDL_Rect& visible);

}  // namespace engine
