// Camera effect in three passes: 0 a four-tap downsample, 1 a vertical and 2 a horizontal
// seven-tap Gaussian whose tap spacing is _Parameter.x texels.
uniform vec4 _Parameter;

const float kWeights[7] = float[7](0.0205, 0.0855, 0.232, 0.324, 0.232, 0.0855, 0.0205);

vec4 Gaussian(vec2 step) {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 7; ++i) sum += texture(_MainTex, vUv + step * float(i - 3)) * kWeights[i];
    return sum;
}

void main() {
    vec2 texel = _MainTex_TexelSize.xy;
    if (_Pass == 0) {
        fragColor = (texture(_MainTex, vUv + texel * vec2(0.5, 0.5)) + texture(_MainTex, vUv + texel * vec2(-0.5, -0.5)) +
                     texture(_MainTex, vUv + texel * vec2(0.5, -0.5)) + texture(_MainTex, vUv + texel * vec2(-0.5, 0.5))) * 0.25;
    } else if (_Pass == 1) {
        fragColor = Gaussian(vec2(0.0, texel.y * _Parameter.x));
    } else {
        fragColor = Gaussian(vec2(texel.x * _Parameter.x, 0.0));
    }
}
