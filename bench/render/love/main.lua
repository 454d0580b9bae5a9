-- The LÖVE anchor of the render bench, the way a LÖVE user draws each
-- workload (love.graphics.draw per sprite, a static SpriteBatch for quads
-- built once, love.graphics.print for text; for build, a record a sprite
-- with its name, image, quad of its own and place). Started as
--   love bench/render/love <workload> <count>
-- The preloaded counter ends the program after the bench's frame count.

local W, H = 800, 600
local workload, count
local sprites = {}
local atlas, quads, second, batch, size
local frame = 0

-- The engine program's generator, so that all three place the same sprites.
local state = 12345
local function rnd()
    -- In halves: the whole product would not fit a double's mantissa.
    local a = 1103515245
    local hi, lo = math.floor(state / 65536), state % 65536
    state = ((hi * a) % 65536 * 65536 + lo * a + 12345) % 4294967296
    return math.floor(state / 256) % 65536 / 65536
end

local function texture(n, r, g, b)
    local data = love.image.newImageData(n, n)
    data:mapPixel(function(x, y)
        local check = (math.floor(x / 4) + math.floor(y / 4)) % 2 == 0
        local k = check and 1 or 0.5
        return r / 255 * k, g / 255 * k, b / 255 * k, 1
    end)
    local image = love.graphics.newImage(data)
    image:setFilter("linear", "linear")
    return image
end

-- The small text (count 1): ten lines of changing numbers. A larger count:
-- lines of exactly 100 characters (99 and the line break) up to that many
-- characters, every line's numbers changing every frame.
local function text_for(f)
    local lines = {}
    if count <= 1 then
        for i = 0, 9 do
            lines[#lines + 1] = string.format("Frame %d line %d: the presses turn %d copies\n", f, i, f * 7 + i * 13)
        end
        return table.concat(lines)
    end
    for i = 0, math.floor(count / 100) - 1 do
        local l = string.format("Frame %6d line %4d: the presses turn %9d copies of the evening paper", f, i,
            f * 7 + i * 13)
        lines[#lines + 1] = l .. string.rep(".", 99 - #l) .. "\n"
    end
    return table.concat(lines)
end

function love.load(args)
    workload = args[1] or "sprites4"
    count = tonumber(args[2] or "10000")
    love.graphics.setBackgroundColor(0, 0, 0, 1)
    if workload == "text" then
        love.graphics.setNewFont(16)
        return
    end
    size = workload == "sprites4" and 4 or 32
    local n = workload == "startup" and 1 or count
    atlas = texture(64, 255, 200, 80)
    if workload == "build" then
        -- The time to make the sprites a screen shows, each with its own
        -- quad (its own uv, as the engine's sprites have), written to the
        -- file named by BENCH_BUILD_OUT.
        local from = love.timer.getTime()
        for i = 0, count - 1 do
            local x, y = rnd() * (W - 32), rnd() * (H - 32)
            local cell = i % 4
            sprites[i + 1] = {name = "s" .. i, image = atlas, x = x, y = y,
                quad = love.graphics.newQuad((cell % 2) * 32, math.floor(cell / 2) * 32, 32, 32, 64, 64)}
        end
        local ms = (love.timer.getTime() - from) * 1000
        local path = os.getenv("BENCH_BUILD_OUT")
        if path and path ~= "" then
            local f = io.open(path, "w")
            if f then
                f:write(string.format("build_ms %.3f\n", ms))
                f:close()
            end
        end
        return
    end
    quads = {}
    for cell = 0, 3 do
        quads[cell] = love.graphics.newQuad((cell % 2) * 32, math.floor(cell / 2) * 32, 32, 32, 64, 64)
    end
    if workload == "alternate" then second = texture(32, 80, 160, 255) end
    for i = 0, n - 1 do
        local x, y = rnd() * (W - size), rnd() * (H - size)
        local dx, dy = rnd() * 2 - 1, rnd() * 2 - 1
        sprites[i + 1] = {x = x, y = y, dx = dx, dy = dy, other = second ~= nil and i % 2 == 1, cell = i % 4}
    end
    if workload == "static" then
        batch = love.graphics.newSpriteBatch(atlas, n, "static")
        local scale = size / 32
        for _, s in ipairs(sprites) do batch:add(quads[s.cell], s.x, s.y, 0, scale, scale) end
    end
end

function love.update()
    frame = frame + 1
    if workload == "text" or workload == "static" or workload == "startup" or workload == "build" then return end
    for _, s in ipairs(sprites) do
        local x, y = s.x + s.dx, s.y + s.dy
        if x < 0 or x > W - size then s.dx = -s.dx end
        if y < 0 or y > H - size then s.dy = -s.dy end
        s.x, s.y = x, y
    end
end

function love.draw()
    if workload == "text" then
        love.graphics.print(text_for(frame), 10, 10)
        return
    end
    if batch then
        love.graphics.draw(batch)
        return
    end
    if workload == "build" then
        for _, s in ipairs(sprites) do love.graphics.draw(s.image, s.quad, s.x, s.y) end
        return
    end
    local scale = size / 32
    for _, s in ipairs(sprites) do
        if s.other then
            love.graphics.draw(second, s.x, s.y)
        else
            love.graphics.draw(atlas, quads[s.cell], s.x, s.y, 0, scale, scale)
        end
    end
end
