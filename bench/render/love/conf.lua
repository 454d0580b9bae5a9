-- The LÖVE anchor of the render bench: one window of the bench's size, no
-- vsync, no audio (the bench measures drawing only).
function love.conf(t)
    t.identity = "renderbench"
    t.window.title = "render bench"
    t.window.width = 800
    t.window.height = 600
    t.window.vsync = 0
    t.window.resizable = false
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
