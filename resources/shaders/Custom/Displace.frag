// Breathing displacement: the height map, laid over the base rectangle (_HTCTransform is
// this sprite's place in it: x, y, width, height), moves the sprite's texture coordinates
// by each channel times its offset pair (_OffsetRG: red xy, green xy; _OffsetBA: blue xy,
// alpha xy), all in fractions of the sprite's texture.
uniform vec4 _Color;
uniform sampler2D _HeightTex;
uniform vec4 _HTCTransform;
uniform vec4 _OffsetRG;
uniform vec4 _OffsetBA;

void main() {
    Clip();
    vec4 h = texture(_HeightTex, _HTCTransform.xy + vUv * _HTCTransform.zw);
    vec2 offset = h.r * _OffsetRG.xy + h.g * _OffsetRG.zw + h.b * _OffsetBA.xy + h.a * _OffsetBA.zw;
    fragColor = texture(_MainTex, vUv + offset) * vColor * _Color;
}
