#pragma once
// The record of the shared context's attributes that the GL binding answers
// (kiln_gl_get_context_attributes), apart from the registered functions so
// that the window that makes the context can set it without their argument
// types.

namespace kiln::native::gl {

// Native-only: set once when the shared context has been created (each field
// true when its value is nonzero).
void kiln_gl_context_attributes_set(int alpha, int depth, int stencil, int antialias, int premultipliedAlpha,
                                    int preserveDrawingBuffer);

}  // namespace kiln::native::gl
