// The SFML anchor of the render bench, the way an SFML user draws each
// workload: one vertex array rebuilt every frame for sprites of one atlas, a
// static vertex buffer for quads built once, sf::Sprite per sprite where the
// texture alternates, sf::Text for text; for build, a named sf::Sprite a
// sprite. Started as
//   bench_render_sfml <workload> <count>
// The preloaded counter ends the program after the bench's frame count.

#include <SFML/Graphics.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The engine program's generator, so that all three place the same sprites.
struct Lcg {
    unsigned state = 12345;
    double next() {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) & 0xFFFF) / 65536.0;
    }
};

sf::Texture make_texture(unsigned n, sf::Uint8 r, sf::Uint8 g, sf::Uint8 b) {
    sf::Image image;
    image.create(n, n);
    for (unsigned y = 0; y < n; ++y)
        for (unsigned x = 0; x < n; ++x) {
            const bool check = ((x / 4) + (y / 4)) % 2 == 0;
            image.setPixel(x, y, check ? sf::Color(r, g, b) : sf::Color(r / 2, g / 2, b / 2));
        }
    sf::Texture t;
    t.loadFromImage(image);
    t.setSmooth(true);
    return t;
}

// The small text (glyphs 1): ten lines of changing numbers. A larger count:
// lines of exactly 100 characters (99 and the line break) up to that many
// characters, every line's numbers changing every frame.
std::string text_for(int frame, int glyphs) {
    std::string s;
    char line[128];
    if (glyphs <= 1) {
        for (int i = 0; i < 10; ++i) {
            std::snprintf(line, sizeof line, "Frame %d line %d: the presses turn %d copies\n", frame, i,
                          frame * 7 + i * 13);
            s += line;
        }
        return s;
    }
    for (int i = 0; static_cast<int>(s.size()) + 100 <= glyphs; ++i) {
        std::snprintf(line, sizeof line, "Frame %6d line %4d: the presses turn %9d copies of the evening paper", frame,
                      i, frame * 7 + i * 13);
        std::string l(line);
        l.resize(99, '.');
        s += l;
        s += '\n';
    }
    return s;
}

struct Sprite {
    float x, y, dx, dy;
    int cell;
    bool other;
};

// Two triangles of a quad into six vertices from v.
void put_quad(sf::Vertex* v, const Sprite& s, float size) {
    const float u = static_cast<float>((s.cell % 2) * 32), w = static_cast<float>((s.cell / 2) * 32);
    const sf::Vector2f p[6] = {{s.x, s.y},        {s.x + size, s.y}, {s.x + size, s.y + size},
                               {s.x, s.y + size}, {s.x, s.y},        {s.x + size, s.y + size}};
    const sf::Vector2f t[6] = {{u, w}, {u + 32, w}, {u + 32, w + 32}, {u, w + 32}, {u, w}, {u + 32, w + 32}};
    for (int i = 0; i < 6; ++i) v[i] = sf::Vertex(p[i], sf::Color::White, t[i]);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string workload = argc > 1 ? argv[1] : "sprites4";
    const int count = argc > 2 ? std::atoi(argv[2]) : 10000;

    sf::RenderWindow window(sf::VideoMode(kWidth, kHeight), "render bench", sf::Style::Titlebar | sf::Style::Close);
    window.setVerticalSyncEnabled(false);

    const float size = workload == "sprites4" ? 4.f : 32.f;
    const int n = workload == "startup" ? 1 : count;
    sf::Texture atlas, second;
    sf::Font font;
    sf::Text text;
    std::vector<Sprite> sprites;
    struct Named {
        std::string name;
        sf::Sprite sprite;
    };
    std::vector<Named> built;
    if (workload == "build") {
        // The time to make the sprites a screen shows, written to the file
        // named by BENCH_BUILD_OUT.
        atlas = make_texture(64, 255, 200, 80);
        Lcg rnd;
        const auto from = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            const float x = static_cast<float>(rnd.next() * (kWidth - 32));
            const float y = static_cast<float>(rnd.next() * (kHeight - 32));
            const int cell = i % 4;
            Named s{"s" + std::to_string(i), sf::Sprite(atlas, sf::IntRect((cell % 2) * 32, (cell / 2) * 32, 32, 32))};
            s.sprite.setPosition(x, y);
            built.push_back(std::move(s));
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
        const char* path = std::getenv("BENCH_BUILD_OUT");
        if (FILE* f = path && *path ? std::fopen(path, "w") : nullptr) {
            std::fprintf(f, "build_ms %.3f\n", ms);
            std::fclose(f);
        }
    } else if (workload == "text") {
        const char* path = std::getenv("BENCH_FONT");
        if (!font.loadFromFile(path ? path : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) return 1;
        text.setFont(font);
        text.setCharacterSize(16);
        text.setPosition(10, 10);
    } else {
        atlas = make_texture(64, 255, 200, 80);
        if (workload == "alternate") second = make_texture(32, 80, 160, 255);
        Lcg rnd;
        for (int i = 0; i < n; ++i) {
            Sprite s;
            s.x = static_cast<float>(rnd.next() * (kWidth - size));
            s.y = static_cast<float>(rnd.next() * (kHeight - size));
            s.dx = static_cast<float>(rnd.next() * 2 - 1);
            s.dy = static_cast<float>(rnd.next() * 2 - 1);
            s.cell = i % 4;
            s.other = workload == "alternate" && i % 2 == 1;
            sprites.push_back(s);
        }
    }
    const bool moving = workload == "sprites4" || workload == "sprites32" || workload == "alternate";

    sf::VertexArray vertices(sf::Triangles, sprites.size() * 6);
    sf::VertexBuffer buffer(sf::Triangles, sf::VertexBuffer::Static);
    if (workload == "static") {
        for (std::size_t i = 0; i < sprites.size(); ++i) put_quad(&vertices[i * 6], sprites[i], size);
        buffer.create(vertices.getVertexCount());
        buffer.update(&vertices[0]);
    }
    sf::Sprite one_atlas(atlas, sf::IntRect(0, 0, 32, 32));
    sf::Sprite one_second(second);

    int frame = 0;
    while (window.isOpen()) {
        sf::Event event;
        while (window.pollEvent(event))
            if (event.type == sf::Event::Closed) window.close();
        ++frame;
        if (moving) {
            for (Sprite& s : sprites) {
                const float x = s.x + s.dx, y = s.y + s.dy;
                if (x < 0 || x > kWidth - size) s.dx = -s.dx;
                if (y < 0 || y > kHeight - size) s.dy = -s.dy;
                s.x = x;
                s.y = y;
            }
        }
        window.clear(sf::Color::Black);
        if (workload == "build") {
            for (const Named& s : built) window.draw(s.sprite);
        } else if (workload == "text") {
            text.setString(text_for(frame, count));
            window.draw(text);
        } else if (workload == "static") {
            window.draw(buffer, &atlas);
        } else if (workload == "alternate") {
            for (const Sprite& s : sprites) {
                sf::Sprite& sprite = s.other ? one_second : one_atlas;
                if (!s.other) sprite.setTextureRect(sf::IntRect((s.cell % 2) * 32, (s.cell / 2) * 32, 32, 32));
                sprite.setPosition(s.x, s.y);
                window.draw(sprite);
            }
        } else {
            for (std::size_t i = 0; i < sprites.size(); ++i) put_quad(&vertices[i * 6], sprites[i], size);
            window.draw(vertices, &atlas);
        }
        window.display();
    }
    return 0;
}
